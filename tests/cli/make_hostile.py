"""Writes the odd and hostile student lists of the command-line tests into a folder.

Usage: make_hostile.py FOLDER
Every roster is small (40 students, two marks, a category) unless its point is its size.
"""
import os
import sys
import zipfile

import openpyxl
import xlwt

out = sys.argv[1]
SURNAMES = "赵钱孙李周吴郑王冯陈褚卫蒋沈韩杨朱秦尤许何吕施张孔曹严华金魏陶姜戚谢邹喻柏水窦章"
GIVEN = "伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超秀兰霞平刚桂英华玉萍红娥玲芬燕彩春菊兰凤洁梅琳素云莲真环雪荣爱妹霞香月莺媛艳瑞凡佳嘉琼勤珍贞莉桂娣叶璧璐娅琦晶妍茜秋珊莎锦黛青倩婷姣婉娴瑾颖露瑶怡婵雁蓓纨仪荷丹蓉眉君琴蕊薇菁梦岚苑婕馨瑗琰韵融园艺咏卿聪澜纯毓悦昭冰爽琬茗羽希宁欣飘育滢馥筠柔竹霭凝晓欢霄枫芸菲寒伊亚宜可姬舒影荔枝思丽"


def students(n=40):
    rows = []
    for i in range(n):
        name = SURNAMES[i % len(SURNAMES)] + GIVEN[(i * 7) % len(GIVEN)] + GIVEN[(i * 13 + 5) % len(GIVEN)]
        rows.append([name, "男" if i % 2 else "女", 60 + (i * 37) % 40, 55 + (i * 53) % 45])
    return rows


TITLES = ["姓名", "性别", "语文", "数学"]


def xlsx(name, rows, sheets=None, title=None):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = title or "Sheet1"
    for r in rows:
        sheet.append(r)
    for extra_title, extra_rows in sheets or []:
        s = book.create_sheet(extra_title)
        for r in extra_rows:
            s.append(r)
    book.save(os.path.join(out, name))


def csv(name, text, encoding="utf-8"):
    with open(os.path.join(out, name), "wb") as f:
        f.write(text.encode(encoding))


def rows_csv(rows):
    return "".join(",".join(str(c) for c in r) + "\r\n" for r in rows)


# 1 marks with a group separator
rows = [TITLES] + students()
rows[3][2] = '"1,234"'
rows[5][3] = '"12,345.5"'
csv("千分位.csv", rows_csv(rows))

# 2 a note longer than a cell may hold
rows = [TITLES + ["备注"]] + [r + [""] for r in students()]
rows[7][4] = "长" * 40000
csv("超长文字.csv", rows_csv(rows))

# 3 a total of formulas saved without their results
book = openpyxl.Workbook()
sheet = book.active
sheet.append(TITLES + ["总分"])
for i, r in enumerate(students(), start=2):
    sheet.append(r + ["=C%d+D%d" % (i, i)])
book.save(os.path.join(out, "总分无结果.xlsx"))

# 5 an .xls with a boolean and a formula error among the marks
book = xlwt.Workbook()
sheet = book.add_sheet("Sheet1")
for c, t in enumerate(TITLES):
    sheet.write(0, c, t)
for i, r in enumerate(students(), start=1):
    for c, v in enumerate(r):
        if (i, c) not in ((4, 2), (6, 3)):
            sheet.write(i, c, v)
sheet.row(4).set_cell_boolean(2, True)
sheet.row(6).set_cell_error(3, "#DIV/0!")
book.save(os.path.join(out, "布尔与错误.xls"))

# 6 titles only; a blank row after 30 of 60 students
xlsx("只有标题.xlsx", [TITLES])
rows = [TITLES] + students(30) + [[None] * 4] + students(60)[30:]
xlsx("中间空行.xlsx", rows)

# 8 titles not on row 1: a merged heading above them
xlsx("标题不在第一行.xlsx", [["2025级新生名单"], TITLES] + students())

# 9 sheets named by years
xlsx("年份.xlsx", [["说明"]], sheets=[("2025", [TITLES] + students())], title="2024")

# 8 a hidden first sheet of notes before the list
book = openpyxl.Workbook()
notes = book.active
notes.title = "说明"
notes.append(["本表由教务处导出"])
roster = book.create_sheet("名单")
for r in [TITLES] + students():
    roster.append(r)
notes.sheet_state = "hidden"
book.active = 1
book.save(os.path.join(out, "隐藏首表.xlsx"))

# 3 a mark typed into a percentage column: shown as 84%, held as 0.84
book = openpyxl.Workbook()
sheet = book.active
for r in [TITLES] + students():
    sheet.append(r)
sheet["C2"] = 0.84
sheet["C2"].number_format = "0%"
book.save(os.path.join(out, "百分数.xlsx"))

# 10 a school list numbered in its first column
xlsx("带序号.xlsx", [["序号"] + TITLES] + [[i + 1] + r for i, r in enumerate(students())])

# 13 UTF-16 text without a byte-order mark
csv("无BOM的UTF16.csv", rows_csv([TITLES] + students()), "utf-16-le")

# 14 a lone surrogate escape in a name (written by hand: openpyxl would escape the '_')
xlsx("孤立代理.xlsx", [TITLES] + students())
path = os.path.join(out, "孤立代理.xlsx")
with zipfile.ZipFile(path) as z:
    parts = {n: z.read(n) for n in z.namelist()}
sheet_xml = parts["xl/worksheets/sheet1.xml"].decode("utf-8")
first = students()[0][0]
for form in (first, "".join("&#%d;" % ord(ch) for ch in first)):  # openpyxl may write references
    if ">" + form + "<" in sheet_xml:
        sheet_xml = sheet_xml.replace(">" + form + "<", ">" + form + "_xD800_<", 1)
        break
else:
    sys.exit("the first name is not in the sheet")
parts["xl/worksheets/sheet1.xml"] = sheet_xml.encode("utf-8")
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
    for n, data in parts.items():
        z.writestr(n, data)


# 7 small files that unpack to far more than a student list
def raw_xlsx(name, shared_strings, sheet_rows):
    parts = {
        "[Content_Types].xml": '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/></Types>',
        "_rels/.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>',
        "xl/workbook.xml": '<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>',
        "xl/_rels/workbook.xml.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
        '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>',
        "xl/worksheets/sheet1.xml": '<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
        + sheet_rows + "</sheetData></worksheet>",
    }
    with zipfile.ZipFile(os.path.join(out, name), "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for n, data in parts.items():
            z.writestr(n, data)
        with z.open("xl/sharedStrings.xml", "w", force_zip64=True) as f:
            f.write(b'<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">')
            for chunk in shared_strings():
                f.write(chunk)
            f.write(b"</sst>")


def titles_row():
    return '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>'


def huge_strings():
    yield "<si><t>姓名</t></si><si><t>语文</t></si>".encode("utf-8")
    big = b"<si><t>" + b"a" * (1 << 20) + b"</t></si>"
    for _ in range(120):
        yield big


def tiny_strings():
    yield "<si><t>姓名</t></si><si><t>语文</t></si>".encode("utf-8")
    block = b"<si><t>a</t></si>" * 100000
    for _ in range(30):
        yield block


raw_xlsx("巨型共享字符串.xlsx", huge_strings, titles_row())
raw_xlsx("海量小字符串.xlsx", tiny_strings, titles_row())

# ... and an .xls whose one far cell stretches the sheet to 65536 rows and 256 columns
book = xlwt.Workbook()
sheet = book.add_sheet("Sheet1")
for c, t in enumerate(TITLES):
    sheet.write(0, c, t)
for i, r in enumerate(students(), start=1):
    for c, v in enumerate(r):
        sheet.write(i, c, v)
sheet.write(65535, 255, "x")
book.save(os.path.join(out, "远处一格.xls"))
