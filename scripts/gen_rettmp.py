#!/usr/bin/env python3
"""Writes data/templates/RETTMP, the template of the result workbook (an .xlsx without extension).

The first sheet holds the fixed labels of the statistics table; the export inserts the
subject, category and segment columns before column 3 and one row per class before row 4,
so these labels move along to where the values are written:
  row 1            title band
  rows 2-3         header band: column 1 "序", column 2 "班级", column 3 the class-size label
  rows 4, 5, 6     labels of the overall average, the mean deviation and the largest difference
A second sheet explains the figures.

Run with Debian's Python, which has openpyxl:  /usr/bin/python3 scripts/gen_rettmp.py
"""
import sys
from pathlib import Path

import openpyxl
from openpyxl.styles import Alignment, Font

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "分班统计"
bold14 = Font(bold=True, size=14)
bold12 = Font(bold=True, size=12)
center = Alignment(horizontal="center", vertical="center")

ws["A1"] = "分班结果统计"
ws["A1"].font = Font(bold=True, size=16)
for cell, text in (("A2", "统计"), ("B2", "班级"), ("C2", "人数")):
    ws[cell] = text
    ws[cell].font = bold14
    ws[cell].alignment = center
for cell, text in (("A4", "全体平均"), ("A5", "各班均差"), ("A6", "最大相差")):
    ws[cell] = text
    ws[cell].font = bold12
ws.column_dimensions["A"].width = 12
ws.column_dimensions["B"].width = 8

about = wb.create_sheet("说明")
lines = [
    "分班统计表说明",
    "各科列：各班该科平均分；全体平均为全体学生该科平均分。",
    "各班均差：各班平均分与各班平均分之均值的平均绝对偏差。",
    "最大相差：各班平均分中最高与最低之差。",
    "分类列：各班该类别（如性别）的人数；高分方向/低分方向：各班处于该分段的人数。",
]
for line in lines:
    about.append([line])
about["A1"].font = bold14
about.column_dimensions["A"].width = 70

out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "data/templates/RETTMP"
wb.save(out)
print(out)
