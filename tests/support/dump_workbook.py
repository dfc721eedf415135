#!/usr/bin/python3
"""Prints what an independent reader sees in a workbook, as JSON, for the writer tests.

.xlsx is read with openpyxl, .xls with xlrd (Debian's python3-openpyxl / python3-xlrd).
Output: {"sheets": [names in tab order], "active": index,
         "content": {sheet: {"cells": {"A1": {"value", "bold", "size", "format", "font"}},
                              "merges": ["A1:B2", ...], "widths": {"A": w}, "frozenRows": n,
                              "charts": [{"type": "barChart", "title", "series": [values ref]}]
                                         (.xlsx only)}}}
"""
import json
import sys


def column_letters(index):
    letters = ""
    index += 1
    while index:
        index, rest = divmod(index - 1, 26)
        letters = chr(65 + rest) + letters
    return letters


def chart_title(chart):
    try:
        return "".join(r.t for p in chart.title.tx.rich.p for r in (p.r or []))
    except AttributeError:
        return None


def dump_charts(ws):
    return [{"type": chart.tagname, "title": chart_title(chart),
             "series": [s.val.numRef.f for s in chart.series]} for chart in ws._charts]


def dump_xlsx(path):
    import openpyxl
    from openpyxl.utils.cell import coordinate_from_string

    wb = openpyxl.load_workbook(path)
    out = {"sheets": wb.sheetnames, "active": wb.index(wb.active), "content": {}}
    for ws in wb.worksheets:
        cells = {}
        for row in ws.iter_rows():
            for c in row:
                if c.value is None:
                    continue
                cells[c.coordinate] = {"value": c.value, "bold": bool(c.font.b), "size": c.font.sz,
                                       "format": c.number_format, "font": c.font.name}
        frozen = 0
        if ws.freeze_panes:
            frozen = coordinate_from_string(ws.freeze_panes)[1] - 1
        out["content"][ws.title] = {
            "cells": cells,
            "merges": sorted(str(r) for r in ws.merged_cells.ranges),
            "widths": {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth},
            "frozenRows": frozen,
            "charts": dump_charts(ws),
        }
    return out


def dump_xls(path):
    import xlrd

    wb = xlrd.open_workbook(path, formatting_info=True)
    sheets = wb.sheets()
    active = [i for i, s in enumerate(sheets) if s.sheet_visible]
    out = {"sheets": wb.sheet_names(), "active": active[0] if len(active) == 1 else -1, "content": {}}
    for sh in sheets:
        cells = {}
        for r in range(sh.nrows):
            for c in range(sh.ncols):
                cell = sh.cell(r, c)
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                xf = wb.xf_list[cell.xf_index]
                font = wb.font_list[xf.font_index]
                cells[column_letters(c) + str(r + 1)] = {
                    "value": cell.value, "bold": bool(font.bold), "size": font.height / 20.0,
                    "format": wb.format_map[xf.format_key].format_str, "font": font.name}
        merges = sorted("%s%d:%s%d" % (column_letters(clo), rlo + 1, column_letters(chi - 1), rhi)
                        for rlo, rhi, clo, chi in sh.merged_cells)
        out["content"][sh.name] = {
            "cells": cells,
            "merges": merges,
            "widths": {column_letters(c): info.width / 256.0 for c, info in sh.colinfo_map.items()},
            "frozenRows": sh.horz_split_pos if sh.panes_are_frozen else 0,
        }
    return out


if __name__ == "__main__":
    target = sys.argv[1]
    result = dump_xlsx(target) if target.lower().endswith(".xlsx") else dump_xls(target)
    print(json.dumps(result, ensure_ascii=True, default=str))
