#!/usr/bin/python3
"""A district divided in public: one draw for every school, one record, and `quenorfb verify`
on it: "结果一致" on the list as it was, the school named when one of its students' marks
changed, a record edited by hand refused. The record's paper (pdftotext) shows the draw and
every school's fingerprints; every school has its class lists in the output folder; a run
whose paper cannot be written leaves neither the folder, nor the record, nor a stored task.

usage: district_public.py QUENORFB
"""
import json
import os
import random
import re
import subprocess
import sys
import tempfile

import openpyxl


def pdf_text(path):
    done = subprocess.run(["pdftotext", path, "-"], capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"pdftotext cannot read {path}:\n{done.stderr}")
    return done.stdout


def check_papers(record, kept, out):
    paper = re.sub(r"\s", "", pdf_text(os.path.splitext(record)[0] + ".pdf"))
    for needle in ["区县分班记录", "12,7,33（现场抽取）"] + [
            s["record"]["fingerprints"][key] for s in kept["schools"] for key in ("task", "result")]:
        if needle not in paper:
            sys.exit(f"the district record's paper lacks {needle}:\n{paper}")
    for school in kept["schools"]:
        lists = pdf_text(os.path.join(out, school["school"] + "_班级名单.pdf"))
        pages = [p for p in lists.split("\f") if p.strip()]
        classes = school["record"]["classes"]
        if len(pages) != len(classes):
            sys.exit(f"{school['school']}: {len(pages)} class list pages for {len(classes)} classes")
        for page, c in zip(pages, classes):
            if "结果指纹 " + school["record"]["fingerprints"]["result"] not in page:
                sys.exit(f"{school['school']} class {c['class']}: the page lacks the school's result fingerprint")
            missing = [n for n in c["names"] if n not in page]
            if missing:
                sys.exit(f"{school['school']} class {c['class']}: {missing} not on its page")


def run(cmd, env):
    return subprocess.run(cmd, env=env, capture_output=True, text=True)


def main():
    quenorfb = sys.argv[1]
    work = tempfile.mkdtemp(prefix="fb-district-public-")
    env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_DATA_HOME=os.path.join(work, "data"))
    # The papers are painted without any display.
    env.pop("DISPLAY", None)
    env.pop("QT_QPA_PLATFORM", None)
    rng = random.Random(5)
    listing, counts = os.path.join(work, "list.xlsx"), os.path.join(work, "counts.xlsx")
    book = openpyxl.Workbook()
    book.active.append(["考号", "姓名", "学校", "性别", "语文", "数学"])
    for i in range(180):
        book.active.append([f"K{i:04d}", f"学生{i}", f"第{i % 3 + 1}学校", rng.choice("男女"),
                            rng.randint(50, 100), rng.randint(50, 100)])
    book.save(listing)
    book = openpyxl.Workbook()
    book.active.append(["学校", "班数"])
    for k in range(3):
        book.active.append([f"第{k + 1}学校", 3])
    book.save(counts)
    record = os.path.join(work, "区县记录.json")
    done = run([quenorfb, "divide", listing, "--by", "学校", "--classes-from", counts, "--draw", "12,7,33",
                "--record", record, "--out", os.path.join(work, "out")], env)
    if done.returncode != 0 or "已写出区县分班记录" not in done.stdout:
        sys.exit(f"public district run failed ({done.returncode}):\n{done.stdout}\n{done.stderr}")
    kept = json.load(open(record, encoding="utf-8"))
    if [s["school"] for s in kept["schools"]] != ["第1学校", "第2学校", "第3学校"]:
        sys.exit(f"the record's schools: {[s['school'] for s in kept['schools']]}")

    check_papers(record, kept, os.path.join(work, "out"))

    def tasks():
        done = run([quenorfb, "tasks", "--json"], env)
        if done.returncode != 0:
            sys.exit(f"tasks --json ({done.returncode}):\n{done.stderr}")
        return len(json.loads(done.stdout))

    stored = tasks()
    blocked = os.path.join(work, "受阻.json")
    os.mkdir(os.path.join(work, "受阻.pdf"))
    done = run([quenorfb, "divide", listing, "--by", "学校", "--classes-from", counts, "--draw", "12,7,33",
                "--record", blocked, "--out", os.path.join(work, "blocked")], env)
    left = sorted(f for f in os.listdir(work) if f.startswith(("受阻", "blocked")))
    if done.returncode == 0 or "受阻.pdf" not in done.stderr or left != ["受阻.pdf"]:
        sys.exit(f"a run whose paper cannot be written ({done.returncode}) leaves {left}:\n{done.stderr}")
    if tasks() != stored:
        sys.exit("a run whose paper cannot be written leaves its schools' tasks in the store")

    done = run([quenorfb, "verify", record, listing], env)
    if done.returncode != 0 or "结果一致（3 所学校）" not in done.stdout:
        sys.exit(f"verify on the list as it was ({done.returncode}):\n{done.stdout}\n{done.stderr}")

    changed = os.path.join(work, "changed.xlsx")
    book = openpyxl.load_workbook(listing)
    row = 3  # K0001, of the second school
    book.active.cell(row=row, column=5, value=book.active.cell(row=row, column=5).value % 100 + 1)
    book.save(changed)
    done = run([quenorfb, "verify", record, changed], env)
    if done.returncode != 1 or "第2学校：名单已改变" not in done.stderr:
        sys.exit(f"verify on a changed list ({done.returncode}):\n{done.stdout}\n{done.stderr}")

    kept["schools"][0]["record"]["draw"]["numbers"][0] = 13
    tampered = os.path.join(work, "tampered.json")
    json.dump(kept, open(tampered, "w", encoding="utf-8"), ensure_ascii=False)
    done = run([quenorfb, "verify", tampered, listing], env)
    if done.returncode == 0 or "记录已损坏" not in done.stderr:
        sys.exit(f"verify on a tampered record ({done.returncode}):\n{done.stdout}\n{done.stderr}")
    print("district public: ok")


if __name__ == "__main__":
    main()
