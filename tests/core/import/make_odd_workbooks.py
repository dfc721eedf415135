"""Writes the odd student lists of the import tests into a folder, with writers of their own
(openpyxl, xlwt, plain bytes) rather than ours.

Usage: make_odd_workbooks.py FOLDER
Each list has the titles 姓名 / 性别 / 语文 / 数学 and four students unless its point is
another shape; the test says what it expects of each.
"""
import datetime
import os
import re
import sys
import zipfile

import openpyxl
import xlwt

out = sys.argv[1]
TITLES = ["姓名", "性别", "语文", "数学"]
STUDENTS = [["张三", "男", 80, 70], ["李四", "女", 90, 95], ["王五", "男", 85, 60], ["赵六", "女", 70, 88]]


def rows():
    return [TITLES] + [list(r) for r in STUDENTS]


def xlsx(name, sheets, formats=None, hidden=()):
    """sheets: [(title, rows)]; formats: {(sheet, row, column): number format} (0-based);
    hidden: titles of hidden sheets."""
    book = openpyxl.Workbook()
    book.remove(book.active)
    for s, (title, sheet_rows) in enumerate(sheets):
        ws = book.create_sheet(title)
        for r, row in enumerate(sheet_rows):
            for c, value in enumerate(row):
                if value is not None:
                    cell = ws.cell(row=r + 1, column=c + 1, value=value)
                    if formats and (s, r, c) in formats:
                        cell.number_format = formats[(s, r, c)]
        if title in hidden:
            ws.sheet_state = "hidden"
    book.active = next(i for i, (t, _) in enumerate(sheets) if t not in hidden)
    book.save(os.path.join(out, name))


def xls(name, sheets, formats=None, hidden=()):
    book = xlwt.Workbook(encoding="utf-8")
    for s, (title, sheet_rows) in enumerate(sheets):
        ws = book.add_sheet(title)
        for r, row in enumerate(sheet_rows):
            for c, value in enumerate(row):
                if value is None:
                    continue
                if formats and (s, r, c) in formats:
                    ws.write(r, c, value, xlwt.easyxf(num_format_str=formats[(s, r, c)]))
                else:
                    ws.write(r, c, value)
        if title in hidden:
            ws.visibility = 1
    book.set_active_sheet(next(i for i, (t, _) in enumerate(sheets) if t not in hidden))
    book.save(os.path.join(out, name))


def write(name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


def csv_text(table):
    return "".join(",".join(str(c) for c in r) + "\r\n" for r in table)


# 84% and 92.5% among the marks: what the teacher typed into a percentage column.
percent = rows()
percent[1][2] = 0.84
percent[2][3] = 0.925
percent_formats = {(0, 1, 2): "0%", (0, 2, 3): "0.0%"}
xlsx("percent.xlsx", [("名单", percent)], percent_formats)
xls("percent.xls", [("名单", percent)], percent_formats)

# A hidden first sheet holding an old list of twelve, before the visible list of four.
old = [["姓名", "语文"]] + [["旧生%d" % i, 50 + i] for i in range(12)]
xlsx("hidden_first.xlsx", [("旧名单", old), ("名单", rows())], hidden=("旧名单",))
xls("hidden_first.xls", [("旧名单", old), ("名单", rows())], hidden=("旧名单",))

# 语文 of the second student (C3) is a formula saved without its result: openpyxl and xlwt
# never calculate.
uncalculated = rows()
uncalculated[2][2] = "=80+5"
xlsx("uncalculated.xlsx", [("名单", uncalculated)])
uncalculated[2][2] = xlwt.Formula("80+5")
xls("uncalculated.xls", [("名单", uncalculated)])

# Students 2 and 4 have no name (blank, and blanks only).
nameless = rows()
nameless[2][0] = None
nameless[4][0] = "   "
xlsx("nameless.xlsx", [("名单", nameless)])

# GB18030 with its own byte-order mark (84 31 95 33); 𠀀 is outside GBK.
gb = rows()
gb[1][0] = "张𠀀"
write("gb18030_bom.csv", "\ufeff".encode("gb18030") + csv_text(gb).encode("gb18030"))

# A sheet whose XML declares an entity and uses it for the first name (A2, an inline string
# in what openpyxl writes).
def declare_entity(sheet_xml):
    root = sheet_xml.index("<worksheet")
    sheet_xml = sheet_xml[:root] + '<!DOCTYPE worksheet [<!ENTITY who "张三">]>' + sheet_xml[root:]
    sheet_xml, used = re.subn(r'(<c r="A2"[^>]*><is><t>)[^<]*(</t>)', r"\1&who;\2", sheet_xml, count=1)
    if not used:
        sys.exit("A2 is no inline string")
    return sheet_xml


xlsx("entities.xlsx", [("名单", rows())])
book = os.path.join(out, "entities.xlsx")
with zipfile.ZipFile(book) as z:
    members = [(info, z.read(info)) for info in z.infolist()]
with zipfile.ZipFile(book, "w", zipfile.ZIP_DEFLATED) as z:
    for info, data in members:
        if info.filename == "xl/worksheets/sheet1.xml":
            data = declare_entity(data.decode("utf-8")).encode("utf-8")
        z.writestr(info, data)

# NUL bytes in a list saved as .csv: a damaged export, not text.
write("nul.csv", csv_text(rows()).encode("utf-8").replace("李四".encode("utf-8"), b"\x00\x00\x00\x00"))

# Marks that are none: a word, a date, a number beyond any mark.
bad = rows()
bad[1][2] = "八十"
bad[2][3] = datetime.date(2024, 9, 1)
bad[3][2] = 1e20
xlsx("bad_marks.xlsx", [("名单", bad)], {(0, 2, 3): "yyyy-mm-dd"})
