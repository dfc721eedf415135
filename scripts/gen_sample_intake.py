#!/usr/bin/env python3
"""Writes data/samples/intake.xlsx: a realistic intake of a junior middle school.

320 students with Chinese names (a few pairs that sound alike), gender, boarders,
previous school, six subjects with correlated whole-number marks, and some preset
classes. Deterministic: the same seed always gives the same workbook.

Run with Debian's Python, which has openpyxl:  /usr/bin/python3 scripts/gen_sample_intake.py
"""
import random
import sys
from pathlib import Path

import openpyxl
from openpyxl.styles import Font

SEED = 20260901
STUDENTS = 320

SURNAMES = ("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程"
            "苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤")
BOY_CHARS = "伟强磊军洋勇杰涛明超辉刚健斌浩宇鹏飞俊峰博文轩昊然睿哲晨阳凯鑫泽瑞铭航子豪嘉诚志远逸凡天佑宏晓东振国"
GIRL_CHARS = "芳娜敏静丽娟艳秀霞婷雪琳倩颖欣怡萱悦妍佳琪涵雨梦瑶诗晗思彤可馨梓晴若曦紫月欢蕾薇露莹玲菲雅楠"
SCHOOLS = ["城关一小", "城关二小", "实验小学", "东关小学", "西街小学", "新华小学", "育才小学", "红旗小学"]
SUBJECTS = ["语文", "数学", "英语", "物理", "化学", "历史"]
# Pairs of names that sound alike: written differently, read (nearly) the same.
SOUND_ALIKE = [("张磊", "章磊", "男"), ("李明", "黎明", "男"), ("王静", "汪静", "女"),
               ("刘洋", "柳洋", "男"), ("陈晨", "程晨", "女"), ("周杰", "邹杰", "男"),
               ("孙悦", "孙玥", "女")]


def clamp(v, lo, hi):
    return max(lo, min(hi, v))


def make_name(rng, boy):
    chars = BOY_CHARS if boy else GIRL_CHARS
    given = rng.choice(chars)
    if rng.random() < 0.6:
        second = rng.choice(chars)
        while second == given:
            second = rng.choice(chars)
        given += second
    return rng.choice(SURNAMES) + given


def main(out_path):
    rng = random.Random(SEED)
    rows = []
    used = set()
    for i in range(STUDENTS):
        boy = rng.random() < 0.52
        name = make_name(rng, boy)
        while name in used:
            name = make_name(rng, boy)
        used.add(name)
        ability = rng.gauss(0, 1)
        marks = []
        for s in SUBJECTS:
            lean = rng.gauss(0, 0.55)
            mark = round(72 + 13 * (ability + lean))
            marks.append(clamp(mark, 18, 100))
        rows.append({
            "考号": "2026%04d" % (i + 1),
            "姓名": name,
            "性别": "男" if boy else "女",
            "住宿": "是" if rng.random() < 0.3 else "否",
            "原学校": rng.choice(SCHOOLS),
            "marks": marks,
            "预设标识": "",
            "预设班级": "",
        })
    # Place the sound-alike pairs over existing students, keeping their gender plausible.
    for k, (a, b, gender) in enumerate(SOUND_ALIKE):
        for idx, name in ((7 + k * 31, a), (19 + k * 37, b)):
            rows[idx]["姓名"] = name
            rows[idx]["性别"] = gender
    # A few presets: forced into a class, or a wish. Classes 1-6 only, so the sample
    # also divides into six classes.
    for idx, (kind, ban) in {3: ("限定", 1), 58: ("限定", 2), 101: ("限定", 5),
                             140: ("优先", 3), 211: ("优先", 6), 260: ("限定", 4)}.items():
        rows[idx]["预设标识"] = kind
        rows[idx]["预设班级"] = str(ban)
    # One student missed the 历史 exam.
    rows[77]["marks"][5] = None

    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "新生名单"
    titles = ["考号", "姓名", "性别", "住宿", "原学校"] + SUBJECTS + ["预设标识", "预设班级"]
    ws.append(titles)
    for c in ws[1]:
        c.font = Font(bold=True)
    for r in rows:
        ws.append([r["考号"], r["姓名"], r["性别"], r["住宿"], r["原学校"]] + r["marks"]
                  + [r["预设标识"], int(r["预设班级"]) if r["预设班级"] else None])
    ws.freeze_panes = "A2"
    notes = wb.create_sheet("说明")
    notes.append(["本表为示例数据，姓名与成绩均为生成。"])
    wb.save(out_path)


if __name__ == "__main__":
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "data/samples/intake.xlsx"
    main(out)
    print(out)
