#!/usr/bin/python3
"""Late arrivals by a public draw: `quenorfb add … --draw --record` and `quenorfb verify`.

Divides a generated 120-student list into 4 classes, adds 6 newcomers with drawn numbers and a
record, and checks the record: verify agrees on the untouched newcomers' list and on a copy
saved again by openpyxl, and names the changed list for each single edit of it. The record's
paper (pdftotext) shows the earlier result's fingerprint, the draw and where each newcomer
went; the class lists show every newcomer in its class. A run whose papers cannot be written
leaves no record, no paper, no workbook and no new task. Without --draw the program draws the
numbers and prints them.

usage: public_arrivals.py QUENORFB
"""
import hashlib
import json
import os
import random
import re
import subprocess
import sys

import openpyxl

from late_arrivals import GIVEN, SURNAMES, run, save, student, workspace


def verify(quenorfb, env, db, record, newcomers):
    done = subprocess.run([quenorfb, "verify", record, newcomers, "--db", db], env=env,
                          capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def write_record(path, record, seal=True):
    """The record as the program seals it: SHA-256 of the compact JSON with sorted keys."""
    record = {k: v for k, v in record.items() if k != "seal"}
    if seal:
        text = json.dumps(record, sort_keys=True, separators=(",", ":"), ensure_ascii=False)
        record["seal"] = hashlib.sha256(text.encode("utf-8")).hexdigest()
    with open(path, "w", encoding="utf-8") as f:
        json.dump(record, f, ensure_ascii=False, indent=4)
    return path


def pdf_text(path):
    done = subprocess.run(["pdftotext", path, "-"], capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"pdftotext cannot read {path}:\n{done.stderr}")
    return done.stdout


def check_papers(record, written):
    """The record's paper and the class lists beside it, read back."""
    base = os.path.splitext(record)[0]
    paper = pdf_text(base + ".pdf")
    prints = written["fingerprints"]
    for needle in ("补录记录", prints["earlier_result"], prints["newcomers"], prints["task"], prints["result"],
                   "4,18（现场抽取）", written["draw"]["digest"]):
        if needle not in paper:
            sys.exit(f"the record's paper lacks {needle}:\n{paper}")
    # pdftotext puts a table's cells on lines of their own.
    for p in written["placement"]:
        if f"{p['row']}{p['name']}{p['class']}班" not in re.sub(r"\s", "", paper):
            sys.exit(f"the record's paper does not show {p['name']} in class {p['class']}:\n{paper}")
    pages = pdf_text(base + "_班级名单.pdf").split("\f")
    for p in written["placement"]:
        page = pages[p["class"] - 1]
        if f"{p['class']}班学生名单" not in re.sub(r"\s", "", page) or p["name"] not in page:
            sys.exit(f"{p['name']} is not on the list of class {p['class']}")
        if sum(p["name"] in other for other in pages) != 1:
            sys.exit(f"{p['name']} is on more than one class list")
    if not all("结果指纹 " + prints["result"] in page for page in pages if page.strip()):
        sys.exit("a class list page lacks the result fingerprint")


def edited(work, rows, name, edit):
    copy = [list(r) for r in rows]
    edit(copy)
    path = os.path.join(work, f"edited-{name}.xlsx")
    save(path, copy)
    return path


def main():
    quenorfb = sys.argv[1]
    rng = random.Random(4018)
    work, env, db = workspace("fb-public-late-")
    # verify paints nothing, but runs where the public commands do: without a display.
    env.pop("DISPLAY", None)
    env.pop("QT_QPA_PLATFORM", None)

    names, rows = set(), []
    while len(rows) < 120:
        name = rng.choice(SURNAMES) + rng.choice(GIVEN) + rng.choice(GIVEN)
        if name not in names:
            names.add(name)
            rows.append(student(rng, f"K{len(rows) + 1:04d}", name))
    intake = os.path.join(work, "intake.xlsx")
    save(intake, rows)
    run([quenorfb, "divide", intake, "--classes", "4", "--seed", "5",
         "--out", os.path.join(work, "first.xlsx"), "--db", db], env)
    task_id = json.loads(run([quenorfb, "tasks", "--json", "--db", db], env))[-1]["id"]

    newcomers = [student(rng, f"N{i:02d}", f"补录{GIVEN[i]}{GIVEN[i + 1]}") for i in range(1, 7)]
    late = os.path.join(work, "late.xlsx")
    save(late, newcomers)
    record = os.path.join(work, "补录记录.json")
    out = run([quenorfb, "add", task_id, late, "--draw", "4,18", "--record", record,
               "--out", os.path.join(work, "second.xlsx"), "--db", db], env)
    if "抽取的号码：4,18（现场抽取）" not in out:
        sys.exit(f"the draw is not shown:\n{out}")
    with open(record, encoding="utf-8") as f:
        written = json.load(f)
    if written.get("kind") != "补录" or written.get("task_id") != task_id or len(written["placement"]) != 6:
        sys.exit(f"record does not name the task and the placement:\n{json.dumps(written, ensure_ascii=False)}")
    for key in ("earlier_result", "newcomers", "task", "result"):
        if len(written["fingerprints"].get(key, "")) != 64:
            sys.exit(f"record lacks the {key} fingerprint")

    check_papers(record, written)

    # Papers that cannot be written: a folder stands where the record's PDF would go.
    blocked = os.path.join(work, "受阻.json")
    os.mkdir(os.path.join(work, "受阻.pdf"))
    tasks = len(json.loads(run([quenorfb, "tasks", "--json", "--db", db], env)))
    failed = subprocess.run([quenorfb, "add", task_id, late, "--draw", "4,18", "--record", blocked,
                             "--out", os.path.join(work, "blocked.xlsx"), "--db", db],
                            env=env, capture_output=True, text=True)
    left = [f for f in os.listdir(work) if f.startswith(("受阻", "blocked"))]
    if failed.returncode == 0 or "受阻.pdf" not in failed.stderr or left != ["受阻.pdf"]:
        sys.exit(f"a run whose papers cannot be written ({failed.returncode}) leaves {left}:\n{failed.stderr}")
    if len(json.loads(run([quenorfb, "tasks", "--json", "--db", db], env))) != tasks:
        sys.exit("a run whose papers cannot be written leaves its task in the store")

    resaved = os.path.join(work, "resaved.xlsx")
    openpyxl.load_workbook(late).save(resaved)
    for path in (late, resaved):
        code, text = verify(quenorfb, env, db, record, path)
        if code != 0 or "结果一致" not in text:
            sys.exit(f"verify fails on {os.path.basename(path)} ({code}):\n{text}")

    def set_cell(r, c, v):
        return lambda copy: copy[r].__setitem__(c, v)

    def swap(copy):
        copy[1], copy[2] = copy[2], copy[1]

    edits = {"one name": set_cell(2, 1, "补录某某"), "one gender": set_cell(3, 2, "女" if newcomers[3][2] == "男" else "男"),
             "one mark": set_cell(0, 6, newcomers[0][6] + 1), "two rows swapped": swap,
             "one row left out": lambda copy: copy.pop()}
    for name, edit in edits.items():
        code, text = verify(quenorfb, env, db, record, edited(work, newcomers, name, edit))
        if code != 1 or not any(line.startswith("新生名单已改变：") for line in text.splitlines()):
            sys.exit(f"verify after {name}: exit {code}, expected 1 and 新生名单已改变:\n{text}")

    # A placement edited in the record: sealed again, the placement made again disagrees;
    # not sealed again, the record itself is found damaged.
    moved = json.loads(json.dumps(written))
    moved["placement"][0]["class"] = moved["placement"][0]["class"] % 4 + 1
    for sealed, reason in ((True, "结果不同：第 1 名新生"), (False, "记录已损坏")):
        path = write_record(os.path.join(work, f"moved-{sealed}.json"), moved, sealed)
        code, text = verify(quenorfb, env, db, path, late)
        if code != 1 or not any(line.startswith(reason) for line in text.splitlines()):
            sys.exit(f"verify of an edited record (sealed again: {sealed}): exit {code}, expected {reason}:\n{text}")
    if verify(quenorfb, env, db, write_record(os.path.join(work, "resealed.json"), written), late)[0] != 0:
        sys.exit("a record sealed again unchanged fails: the test's seal is not the program's")

    drawn = run([quenorfb, "add", task_id, late, "--record", os.path.join(work, "系统.json"),
                 "--out", os.path.join(work, "third.xlsx"), "--db", db], env)
    if "（系统随机抽取）" not in drawn:
        sys.exit(f"numbers drawn by the system are not printed:\n{drawn}")
    refused = subprocess.run([quenorfb, "add", task_id, late, "--seed", "3", "--record", record, "--db", db],
                             env=env, capture_output=True, text=True)
    if refused.returncode != 2:
        sys.exit(f"--seed with --record accepted ({refused.returncode})")
    print("public late arrivals: ok")


if __name__ == "__main__":
    main()
