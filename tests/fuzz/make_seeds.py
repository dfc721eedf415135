#!/usr/bin/python3
"""Writes the seed corpora of the fuzz targets (committed; run again only to change them).

corpus/xlsx_parts: one file per part of tests/data/workbook/handmade_variants.xlsx, prefixed
with the selector byte fuzz_xlsx_parts reads. corpus/csv: small CSV files of every shape the
reader knows. (fuzz_xlsx_reader starts from the .xlsx fixtures themselves; scripts/fuzz.sh
copies them.)
"""
import os
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "..", "data", "workbook", "handmade_variants.xlsx")
SELECTORS = {
    "xl/worksheets/sheet1.xml": 0, "xl/worksheets/sheet2.xml": 0, "xl/sharedStrings.xml": 1,
    "xl/styles.xml": 2, "xl/workbook.xml": 3, "xl/_rels/workbook.xml.rels": 4, "_rels/.rels": 5,
}
CSV = {
    "utf8-bom.csv": "\ufeff序号,姓名,语文\r\n1,张三,85.5\r\n".encode("utf-8"),
    "quotes.csv": b'a,"b,""c""",d\n"two\nlines",,\n',
    "gbk.csv": "姓名,备注\n李四,\"喜欢读书，爱运动\"\n".encode("gbk"),
    "tabs-utf16.csv": b"\xff\xfe" + "姓名\t语文\r\n王五\t90\r\n".encode("utf-16-le"),
    "semicolons.csv": b"a;b;c\r1,5;2;3\r",
}

if __name__ == "__main__":
    parts_dir = os.path.join(HERE, "corpus", "xlsx_parts")
    os.makedirs(parts_dir, exist_ok=True)
    with zipfile.ZipFile(FIXTURE) as z:
        for name, selector in SELECTORS.items():
            seed = os.path.join(parts_dir, name.replace("/", "_").replace(".", "_"))
            with open(seed, "wb") as f:
                f.write(bytes([selector]) + z.read(name))
    csv_dir = os.path.join(HERE, "corpus", "csv")
    os.makedirs(csv_dir, exist_ok=True)
    for name, data in CSV.items():
        with open(os.path.join(csv_dir, name), "wb") as f:
            f.write(data)
