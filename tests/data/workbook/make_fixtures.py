#!/usr/bin/python3
"""Writes the workbook fixtures of tests/core/workbook with tools other than ours.

Run with Debian's interpreter (it sees python3-openpyxl and python3-xlwt):
    /usr/bin/python3 tests/data/workbook/make_fixtures.py
The files are committed; run again only to change them.
"""
import datetime
import os
import zipfile

import openpyxl
import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))
FIXED_TIME = datetime.datetime(2024, 9, 1, 8, 0, 0)


def path(name):
    return os.path.join(HERE, name)


def openpyxl_students():
    """Tabs 说明, 学生名单, 隐藏 (hidden) and a chart sheet; openpyxl writes inline strings."""
    wb = openpyxl.Workbook()
    wb.properties.created = FIXED_TIME
    wb.properties.modified = FIXED_TIME
    intro = wb.active
    intro.title = "说明"
    intro["A1"] = "本工作簿用于测试"
    ws = wb.create_sheet("学生名单")
    ws.append(["序号", "姓名", "性别", "语文", "数学", "入学日期", "住校", "总分", " 备注"])
    ws.append([1, "张三", "男", 85.5, 90, datetime.datetime(2024, 9, 1), True, "=D2+E2", None])
    ws.append([2, "李四", "女", 0.1, 1e20, datetime.datetime(2024, 9, 2, 8, 30), False, None, "转学"])
    ws.append([3, "王五", "男", 100, -3.25, None, None, None, None])
    ws.append([])  # a blank row
    ws.append([5, "赵六", "女", 60, 61, None, None, None, "空行之后"])
    hidden = wb.create_sheet("隐藏")
    hidden["A1"] = "hidden"
    hidden.sheet_state = "hidden"
    chart = wb.create_chartsheet("图表")
    chart.sheet_state = "visible"
    wb.save(path("openpyxl_students.xlsx"))


def xlwt_students():
    """Two sheets 学生名单 and 备用, Chinese titles, numbers, a date and a blank row."""
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("学生名单")
    date_style = xlwt.easyxf(num_format_str="YYYY-MM-DD")
    titles = ["序号", "姓名", "性别", "语文", "数学", "入学日期"]
    for c, t in enumerate(titles):
        ws.write(0, c, t)
    rows = [
        [1, "张三", "男", 85.5, 90, datetime.date(2024, 9, 1)],
        [2, "李四", "女", 0.1, 1e20, None],
        [3, "王五", "男", 100, -3.25, None],
        None,
        [5, "赵六", "女", 60, 61, None],
    ]
    for r, row in enumerate(rows, start=1):
        if row is None:
            continue
        for c, v in enumerate(row):
            if v is None:
                continue
            if isinstance(v, datetime.date):
                ws.write(r, c, v, date_style)
            else:
                ws.write(r, c, v)
    spare = wb.add_sheet("备用")
    spare.write(0, 0, "备用表")
    wb.save(path("xlwt_students.xls"))


def gbk_csv():
    """What Chinese Excel saves as "CSV (逗号分隔)": GBK, CRLF, quotes where needed."""
    lines = [
        "序号,姓名,性别,语文,备注",
        "1,张三,男,85.5,\"喜欢读书，爱运动\"",
        "2,李四,女,90,\"他说\"\"你好\"\"\"",
        ",,,,",
        "4,王五,男,007,",
    ]
    with open(path("gbk_students.csv"), "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("gbk"))


# A package written by hand to show what other writers do: prefixed tags, an absolute
# relationship target, tab order differing from sheet ids and part names, rows and cells
# without references, rich and phonetic shared strings, escapes, the 1904 date system.
HANDMADE = {
    "[Content_Types].xml": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>
<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>
</Types>""",
    "_rels/.rels": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="/xl/workbook.xml"/>
</Relationships>""",
    "xl/workbook.xml": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<x:workbookPr date1904="1"/>
<x:sheets>
<x:sheet name="成绩" sheetId="2" rel:id="rId2"/>
<x:sheet name="名单" sheetId="1" rel:id="rId1"/>
</x:sheets>
</x:workbook>""",
    "xl/_rels/workbook.xml.rels": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="./styles.xml"/>
<Relationship Id="rId5" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink" Target="http://example.com/" TargetMode="External"/>
</Relationships>""",
    "xl/sharedStrings.xml": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<x:sst xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="6" uniqueCount="6">
<x:si><x:t>姓名</x:t></x:si>
<x:si><x:r><x:rPr><x:b/></x:rPr><x:t>语</x:t></x:r><x:r><x:t>文</x:t></x:r></x:si>
<x:si><x:t>张三</x:t><x:rPh sb="0" eb="2"><x:t>ちょうさん</x:t></x:rPh><x:phoneticPr fontId="1"/></x:si>
<x:si><x:t xml:space="preserve"> 李 四 </x:t></x:si>
<x:si><x:t>第一行_x000D_第二行_x005F_x</x:t></x:si>
<x:si><x:t>日期</x:t></x:si>
</x:sst>""",
    "xl/styles.xml": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="2">
<numFmt numFmtId="164" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/>
<numFmt numFmtId="165" formatCode="[h]:mm"/>
</numFmts>
<cellXfs count="6">
<xf numFmtId="0"/>
<xf numFmtId="14"/>
<xf numFmtId="22"/>
<xf numFmtId="2"/>
<xf numFmtId="164"/>
<xf numFmtId="165"/>
</cellXfs>
</styleSheet>""",
    # Tab 2 (名单): prefixed tags, rows and cells without r, every cell type.
    "xl/worksheets/sheet1.xml": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<x:sheetData>
<x:row><x:c t="s"><x:v>0</x:v></x:c><x:c t="s"><x:v>1</x:v></x:c><x:c t="s"><x:v>5</x:v></x:c><x:c t="inlineStr"><x:is><x:r><x:t>备</x:t></x:r><x:r><x:t>注</x:t></x:r></x:is></x:c></x:row>
<x:row><x:c t="s"><x:v>2</x:v></x:c><x:c><x:v>1.0E2</x:v></x:c><x:c s="1"><x:v>0</x:v></x:c><x:c t="str"><x:f>A2&amp;"!"</x:f><x:v>张三!</x:v></x:c></x:row>
<x:row r="4"><x:c r="A4" t="s"><x:v>3</x:v></x:c><x:c r="C4" s="2"><x:v>45170.5</x:v></x:c><x:c r="D4" t="s"><x:v>4</x:v></x:c></x:row>
<x:row><x:c t="b"><x:v>1</x:v></x:c><x:c t="e"><x:v>#DIV/0!</x:v></x:c><x:c s="4"><x:v>45170</x:v></x:c><x:c s="3"/><x:c s="5"><x:v>1.5</x:v></x:c></x:row>
<x:row><x:c t="d"><x:v>2024-09-01</x:v></x:c><x:c t="str"><x:f>1/0</x:f></x:c><x:c s="3"><x:v>85.333333333333329</x:v></x:c></x:row>
</x:sheetData>
</x:worksheet>""",
    # Tab 1 (成绩): plain tags.
    "xl/worksheets/sheet2.xml": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<dimension ref="A1:B2"/>
<sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1"><v>0.30000000000000004</v></c></row>
<row r="2" spans="1:2"><c r="B2"><v>1E+20</v></c></row>
</sheetData>
</worksheet>""",
}


def handmade_variants():
    with zipfile.ZipFile(path("handmade_variants.xlsx"), "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in HANDMADE.items():
            info = zipfile.ZipInfo(name, date_time=(2024, 9, 1, 8, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, text.encode("utf-8"))


if __name__ == "__main__":
    openpyxl_students()
    xlwt_students()
    gbk_csv()
    handmade_variants()
