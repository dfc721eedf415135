#!/usr/bin/python3
"""Late arrivals from the command line, read back from the result workbooks with openpyxl.

Divides a generated 600-student list into 12 classes (twins kept together, sound-alike names
apart), then adds 12 newcomers with `quenorfb add`: one sounds like an earlier student, one is
the third of an earlier pair of twins. Every earlier student must be in the same class as
before, class sizes within 2, the sound-alike newcomer out of that student's class and the
twin with its siblings. Prints the command's balance lines.

usage: late_arrivals.py QUENORFB
"""
import json
import os
import random
import subprocess
import sys
import tempfile

import openpyxl

TITLES = ["考号", "姓名", "性别", "住宿", "多胞胎", "语文", "数学", "英语"]
SURNAMES = "王李赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤"
GIVEN = "伟强军洋勇杰涛明超辉刚健斌浩宇鹏飞俊峰博文轩昊然睿哲晨阳凯鑫泽瑞铭航芳娜敏静丽娟艳秀霞婷雪琳倩颖欣怡萱悦妍佳琪涵雨梦瑶诗"


def run(cmd, env):
    done = subprocess.run(cmd, env=env, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"{' '.join(cmd[1:3])} failed ({done.returncode}):\n{done.stdout}\n{done.stderr}")
    return done.stdout


def student(rng, number, name, twins=""):
    base = rng.gauss(75, 12)
    marks = [max(0, min(100, round(base + rng.gauss(0, 8)))) for _ in range(3)]
    return [number, name, rng.choice("男女"), rng.choice(["是", "否"]), twins] + marks


def save(path, rows):
    book = openpyxl.Workbook()
    book.active.append(TITLES)
    for r in rows:
        book.active.append(r)
    book.save(path)


def classes_by_number(path):
    rows = list(openpyxl.load_workbook(path, read_only=True)["全体名单"].iter_rows(values_only=True))
    t = rows[0]
    return {str(r[t.index("考号")]): int(r[t.index("录取班级")]) for r in rows[1:] if r[t.index("姓名")]}


def workspace(prefix):
    """A fresh folder with a private profile and store: (folder, environment, store)."""
    work = tempfile.mkdtemp(prefix=prefix)
    env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_DATA_HOME=os.path.join(work, "data"))
    return work, env, "sqlite:" + os.path.join(work, "store.db")


def main():
    quenorfb = sys.argv[1]
    rng = random.Random(2027)
    work, env, db = workspace("fb-late-")

    names = set()
    rows = [student(rng, "K0001", "张磊")]
    names.add("张磊")
    while len(rows) < 600:
        name = rng.choice(SURNAMES) + rng.choice(GIVEN) + rng.choice(GIVEN)
        if name in names:
            continue
        names.add(name)
        twins = f"T{len(rows) // 2}" if 100 <= len(rows) < 120 else ""
        rows.append(student(rng, f"K{len(rows) + 1:04d}", name, twins))
    intake = os.path.join(work, "intake.xlsx")
    save(intake, rows)
    first = os.path.join(work, "first.xlsx")
    run([quenorfb, "divide", intake, "--classes", "12", "--seed", "5", "--homonyms",
         "--together-column", "多胞胎", "--out", first, "--db", db], env)
    task_id = json.loads(run([quenorfb, "tasks", "--json", "--db", db], env))[-1]["id"]

    newcomers = [student(rng, "N01", "章磊"), student(rng, "N02", "新来甲", "T50")]
    newcomers += [student(rng, f"N{i:02d}", f"补录{GIVEN[i]}{GIVEN[i + 1]}") for i in range(3, 13)]
    late = os.path.join(work, "late.xlsx")
    save(late, newcomers)
    second = os.path.join(work, "second.xlsx")
    out = run([quenorfb, "add", task_id, late, "--seed", "3", "--out", second, "--db", db], env)

    before, after = classes_by_number(first), classes_by_number(second)
    moved = [n for n, c in before.items() if after.get(n) != c]
    if moved:
        sys.exit(f"earlier students moved or lost: {moved[:5]}")
    if len(after) != 612:
        sys.exit(f"{len(after)} students in the result, 612 expected")
    sizes = [list(after.values()).count(c) for c in range(1, 13)]
    if max(sizes) - min(sizes) > 2:
        sys.exit(f"class sizes {sizes} differ by more than 2")
    if after["N01"] == after["K0001"]:
        sys.exit("章磊 placed in 张磊's class")
    if not (after["N02"] == after["K0101"] == after["K0102"]):
        sys.exit("the third twin is not with its siblings")
    print("\n".join(l for l in out.splitlines() if "→" in l and "班级平均分" in l or l.startswith(("班级人数", "评价"))))
    print("late arrivals: ok")


if __name__ == "__main__":
    main()
