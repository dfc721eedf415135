#!/usr/bin/env python3
"""Workbooks for the public division's tests, made and read by openpyxl (not by QuenorFB).

    public_lists.py resave SRC DST          the same list saved again by openpyxl
    public_lists.py edit SRC DST KIND       one edit: name, gender, swap, multiple, disabled,
                                            retitle (a column's title)
    public_lists.py teachers DST N          N 班主任 with a 数学 teacher each
    public_lists.py rows SRC                the rows after the titles as JSON lists
"""
import json
import sys

import openpyxl


def edit(src, dst, kind):
    wb = openpyxl.load_workbook(src)
    ws = wb.active
    if kind == "name":
        ws["B10"] = ws["B10"].value + "一"
    elif kind == "gender":
        ws["C10"] = "女" if ws["C10"].value == "男" else "男"
    elif kind == "swap":
        for column in "BCDE":
            ws[column + "10"].value, ws[column + "11"].value = ws[column + "11"].value, ws[column + "10"].value
    elif kind == "multiple":
        row = next(r for r in range(2, ws.max_row + 1) if not ws["D%d" % r].value)
        ws["D%d" % row] = "双胞胎1"
    elif kind == "disabled":
        row = next(r for r in range(2, ws.max_row + 1) if ws["E%d" % r].value == "否")
        ws["E%d" % row] = "是"
    elif kind == "retitle":
        ws["C1"] = "性 别"
    else:
        raise SystemExit("unknown edit " + kind)
    wb.save(dst)


def main(argv):
    if argv[1] == "resave":
        openpyxl.load_workbook(argv[2]).save(argv[3])
    elif argv[1] == "edit":
        edit(argv[2], argv[3], argv[4])
    elif argv[1] == "teachers":
        wb = openpyxl.Workbook()
        ws = wb.active
        ws.append(["班主任", "数学"])
        for i in range(int(argv[3])):
            ws.append(["班主任%d" % (i + 1), "数学老师%d" % (i + 1)])
        wb.save(argv[2])
    elif argv[1] == "rows":
        ws = openpyxl.load_workbook(argv[2]).active
        rows = [[("" if v is None else str(v)) for v in r] for r in ws.iter_rows(min_row=2, values_only=True)]
        print(json.dumps(rows, ensure_ascii=False))


if __name__ == "__main__":
    main(sys.argv)
