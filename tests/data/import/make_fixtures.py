#!/usr/bin/python3
"""Makes the import test workbooks in this directory (run with Debian's /usr/bin/python3,
which has python3-openpyxl and python3-xlwt). The files are committed; run again only to
change them. Each workbook shows one case of the import; the tests say what they expect."""

import os

import openpyxl
import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))


def xlsx(name, sheets):
    """sheets: list of (sheet name, rows); a row is a list of cell values (None = blank)."""
    book = openpyxl.Workbook()
    book.remove(book.active)
    for title, rows in sheets:
        ws = book.create_sheet(title)
        for r, row in enumerate(rows, start=1):
            for c, value in enumerate(row, start=1):
                if value is not None:
                    ws.cell(row=r, column=c, value=value)
    book.save(os.path.join(HERE, name))


def xls(name, title, rows):
    book = xlwt.Workbook(encoding="utf-8")
    ws = book.add_sheet(title)
    for r, row in enumerate(rows):
        for c, value in enumerate(row):
            if value is not None:
                ws.write(r, c, value)
    book.save(os.path.join(HERE, name))


# The title example: 姓名 / 性别 / 语文 / 总分.
xlsx("title_example.xlsx", [("Sheet1", [
    ["姓名", "性别", "语文", "总分"],
    ["张三", "男", "80", 250],
    ["李四", "女", "90", 260],
    ["王五", "男", "85", 240],
])])

# Two columns that the rules both take for the name.
xlsx("two_names.xlsx", [("名单", [
    ["姓名", "学生姓名", "语文"],
    ["张三", "张三", 80],
])])

# A preset marker without a preset class.
xlsx("bwk_without_wantban.xlsx", [("名单", [
    ["姓名", "预设标识", "语文"],
    ["张三", "限定", 80],
])])

# Marks in two subjects, no total column: the automatic total goes before 语文. Two sheets,
# the list on the second.
xlsx("two_subjects.xlsx", [
    ("说明", [["名单在第二个工作表"]]),
    ("初一新生", [
        ["考号", "姓名", "性别", "语文", "数学"],
        ["001", "张三", "男", 80, 70],
        ["002", "李四", "女", 90, 95],
        ["003", "王五", "男", 85, 60],
        ["004", "赵六", "女", 70, 88],
    ]),
])

# A preset class without a preset marker: 限定 where a class is preset.
xlsx("wantban_only.xlsx", [("名单", [
    ["姓名", "语文", "预设班级"],
    ["张三", 80, 3],
    ["李四", 90, None],
    ["王五", 85, 1],
])])

# Titles stop at the first empty title (the fourth column is never read); rows stop at the
# first blank row (row 7 is not read); blanks around texts are trimmed, a cell of blanks is
# empty.
xlsx("blank_row.xlsx", [("Sheet1", [
    ["姓名", "语文", None, "数学"],
    ["张三", 80, None, 1],
    ["  李四 ", "  ", None, 2],
    ["王五", 85, None, 3],
    ["赵六", 70, None, 4],
    [None, None, None, 5],
    ["孙七", 60, None, 6],
])])

# Mark statistics: 90, 85.5, a word and an empty cell.
xlsx("stats.xlsx", [("Sheet1", [
    ["姓名", "语文"],
    ["张三", 90],
    ["李四", 85.5],
    ["王五", "缺考"],
    ["赵六", None],
])])

# Records that fail the checks (with 8 classes): 3 — a marker that is no marker and a word
# for 语文; 4 — preset class 9; 5 — words for 语文 and 数学; 6 — 限定 without a class.
xlsx("checks.xlsx", [("Sheet1", [
    ["姓名", "语文", "数学", "预设标识", "预设班级"],
    ["张三", 80, 70, None, None],
    ["李四", 90, 95, "优先", 2],
    ["王五", "缺考", 60, "必须", 2],
    ["赵六", 70, 88, "限定", 9],
    ["孙七", "缺考", "作弊", None, None],
    ["周八", 75, 66, "限定", None],
])])

# The same list as .xls (xlwt), with 成绩 titles the rules shorten.
xls("old_format.xls", "Sheet1", [
    ["学号", "姓名", "是否住宿", "语文成绩", "数学成绩"],
    ["1", "张三", "是", 80, 70],
    ["2", "李四", "否", 90, 95.5],
])

# Titles and no students.
xlsx("titles_only.xlsx", [("Sheet1", [
    ["姓名", "语文", "数学"],
])])

# Group columns by title: 双胞胎 (keep-together) and 分开 (keep-apart); the value C has one
# student only, a blank value none.
xlsx("groups.xlsx", [("名单", [
    ["姓名", "性别", "语文", "双胞胎", "分开"],
    ["甲", "男", 80, "A", None],
    ["乙", "男", 82, "A", "p"],
    ["丙", "女", 70, "B", "q"],
    ["丁", "女", 75, "B", "p"],
    ["戊", "男", 90, None, "q"],
    ["己", "女", 60, "C", None],
    ["庚", "男", 65, None, None],
    ["辛", "女", 85, " ", None],
])])
