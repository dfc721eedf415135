#!/usr/bin/python3
"""A district in one run: generates a district list and its class counts, divides it with
`quenorfb divide --by 学校 --classes-from`, once on one thread and once on several, and checks
that both runs give every student the same class, that each school got its result workbook
and a row in the summary, and that a school whose rows fail the checks is named while the
others are still divided. Prints the time and the peak memory of each run.

usage: district.py QUENORFB [--schools N] [--students N] [--threads N]
  defaults: 32 schools, 7200 students (the district benchmark); the test suite runs it small.
"""
import argparse
import os
import random
import resource
import subprocess
import sys
import tempfile
import time

import openpyxl

SURNAMES = "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆"
GIVEN = "伟强军洋勇杰涛明超辉刚健斌浩宇鹏飞俊峰博文轩昊然睿哲晨阳凯鑫泽瑞铭航芳娜敏静丽娟艳秀霞婷雪琳倩颖欣怡萱悦妍佳琪涵雨梦瑶诗"
TITLES = ["考号", "姓名", "学校", "性别", "语文", "数学", "英语"]


def generate(work, schools, students, rng):
    sizes = [students // schools] * schools
    for i in range(students - sum(sizes)):
        sizes[i] += 1
    # Schools of different sizes, the same total.
    for i in range(0, schools - 1, 2):
        shift = rng.randint(0, sizes[i] // 3)
        sizes[i] += shift
        sizes[i + 1] -= shift
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.append(TITLES)
    number = 0
    for s, size in enumerate(sizes):
        for _ in range(size):
            number += 1
            base = rng.gauss(75, 12)
            marks = [max(0, min(100, round(base + rng.gauss(0, 8)))) for _ in range(3)]
            name = rng.choice(SURNAMES) + rng.choice(GIVEN) + rng.choice(GIVEN)
            sheet.append([f"K{number:05d}", name, f"第{s + 1:02d}学校", rng.choice("男女")] + marks)
    # The last school has a mark that is no number: it alone must fail.
    sheet.cell(row=sheet.max_row, column=5, value="缺考?")
    path = os.path.join(work, "district.xlsx")
    book.save(path)
    counts = openpyxl.Workbook()
    counts.active.append(["学校", "班数"])
    for s, size in enumerate(sizes):
        counts.active.append([f"第{s + 1:02d}学校", max(2, round(size / 45))])
    counts_path = os.path.join(work, "counts.xlsx")
    counts.save(counts_path)
    return path, counts_path, [f"第{s + 1:02d}学校" for s in range(schools)]


def run(quenorfb, args, env):
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    start = time.monotonic()
    done = subprocess.run([quenorfb] + args, env=env, capture_output=True, text=True)
    seconds = time.monotonic() - start
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    return done, seconds, max(peak, before) / 1024


def classes(folder, schools):
    result = {}
    for school in schools:
        path = os.path.join(folder, f"{school}_分班结果.xlsx")
        rows = list(openpyxl.load_workbook(path, read_only=True)["全体名单"].iter_rows(values_only=True))
        t = rows[0]
        for r in rows[1:]:
            if r[t.index("姓名")]:
                result[str(r[t.index("考号")])] = (school, int(r[t.index("录取班级")]))
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("quenorfb")
    parser.add_argument("--schools", type=int, default=32)
    parser.add_argument("--students", type=int, default=7200)
    parser.add_argument("--threads", type=int, default=os.cpu_count() or 2)
    a = parser.parse_args()
    work = tempfile.mkdtemp(prefix="fb-district-")
    env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_DATA_HOME=os.path.join(work, "data"))
    listing, counts, schools = generate(work, a.schools, a.students, random.Random(2027))
    outcomes = {}
    for threads in (1, max(2, a.threads)):
        out = os.path.join(work, f"out{threads}")
        done, seconds, peak = run(a.quenorfb, ["divide", listing, "--by", "学校", "--classes-from", counts,
                                               "--seed", "11", "--threads", str(threads), "--out", out,
                                               "--db", "sqlite:" + os.path.join(work, f"store{threads}.db")], env)
        if done.returncode != 1:
            sys.exit(f"exit {done.returncode}, 1 expected (one school fails):\n{done.stdout}\n{done.stderr}")
        last_row = a.students + 1
        if f"{schools[-1]}：未分班" not in done.stderr or f"名单第{last_row}行" not in done.stderr:
            sys.exit(f"the failing school is not named:\n{done.stderr}")
        if os.path.exists(os.path.join(out, f"{schools[-1]}_分班结果.xlsx")):
            sys.exit("the failing school has a result workbook")
        outcomes[threads] = classes(out, schools[:-1])
        summary = list(openpyxl.load_workbook(os.path.join(out, "区县汇总.xlsx"), read_only=True)
                       .active.iter_rows(values_only=True))
        if [r[0] for r in summary[1:]] != schools or "未分班" not in str(summary[-1][7]):
            sys.exit(f"summary rows wrong: {summary[:3]} … {summary[-1]}")
        print(f"district {a.schools} schools, {a.students} students, {threads} thread(s): "
              f"{seconds:.2f} s, peak {peak:.0f} MB")
    one, many = outcomes.values()
    if one != many:
        differ = [k for k in one if one[k] != many.get(k)]
        sys.exit(f"{len(differ)} students placed differently with 1 and {a.threads} threads, e.g. {differ[:3]}")
    print(f"district: ok ({len(one)} students, same classes whatever the number of threads)")


if __name__ == "__main__":
    main()
