#!/usr/bin/env python3
"""Writes a first-grade intake for a public division (阳光分班): no marks.

226 children: 序号, 姓名, 性别, 多胞胎 (twins and one set of triplets share a value, to be
kept together), 残疾 (是 for the six disabled children, to be spread; else 否). A few names are the same and a few sound alike.
Deterministic: the same seed always gives the same workbook.

    /usr/bin/python3 scripts/gen_first_grade.py OUT.xlsx
"""
import random
import sys

import openpyxl

SEED = 20270901
STUDENTS = 226

SURNAMES = "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛段雷侯龙史陶黎贺顾毛郝龚邵万钱严武戴莫孔向汤"
BOY_CHARS = "伟强磊军洋勇杰涛明超辉刚健斌浩宇鹏飞俊峰博文轩昊然睿哲晨阳凯鑫泽瑞铭航子豪嘉诚志远逸凡天佑宏"
GIRL_CHARS = "芳娜敏静丽娟艳秀霞婷雪琳倩颖欣怡萱悦妍佳琪涵雨梦瑶诗晗思彤可馨梓晴若曦紫月欢蕾薇露莹玲菲雅楠"
# The same name twice: two children who must not share a class.
SAME_NAMES = [("王浩然", "男"), ("李欣怡", "女"), ("张子轩", "男")]
# Written differently, read the same.
SOUND_ALIKE = [("张磊", "章磊", "男"), ("李明", "黎明", "男"), ("王静", "汪静", "女"), ("陈晨", "程晨", "女")]
# Multiple births: sizes of the sets.
MULTIPLES = [2, 2, 2, 2, 2, 3]
DISABLED = 6


def make_name(rng, boy, surname=None):
    chars = BOY_CHARS if boy else GIRL_CHARS
    given = rng.choice(chars)
    if rng.random() < 0.7:
        second = rng.choice(chars)
        while second == given:
            second = rng.choice(chars)
        given += second
    return (surname or rng.choice(SURNAMES)) + given


def main(out_path):
    rng = random.Random(SEED)
    rows = []  # name, gender, multiple, disability
    special = {n for n, _ in SAME_NAMES} | {n for a, b, _ in SOUND_ALIKE for n in (a, b)}
    used = set(special)
    for name, gender in SAME_NAMES:
        rows += [[name, gender, "", "否"], [name, gender, "", "否"]]
    for a, b, gender in SOUND_ALIKE:
        rows += [[a, gender, "", "否"], [b, gender, "", "否"]]
    for set_no, size in enumerate(MULTIPLES, start=1):
        surname = rng.choice(SURNAMES)
        label = ("三胞胎" if size == 3 else "双胞胎") + str(set_no)
        for _ in range(size):
            boy = rng.random() < 0.5
            name = make_name(rng, boy, surname)
            while name in used:
                name = make_name(rng, boy, surname)
            used.add(name)
            rows.append([name, "男" if boy else "女", label, "否"])
    while len(rows) < STUDENTS:
        boy = rng.random() < 0.52
        name = make_name(rng, boy)
        while name in used:
            name = make_name(rng, boy)
        used.add(name)
        rows.append([name, "男" if boy else "女", "", "否"])
    rng.shuffle(rows)
    # Disabilities go to children outside the sets of multiple births, spread over the list.
    free = [r for r in rows if not r[2]]
    for r in rng.sample(free, DISABLED):
        r[3] = "是"
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "一年级新生"
    ws.append(["序号", "姓名", "性别", "多胞胎", "残疾"])
    for n, r in enumerate(rows, start=1):
        ws.append([n] + r)
    wb.save(out_path)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "first_grade.xlsx")
