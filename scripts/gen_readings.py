#!/usr/bin/env python3
"""Builds the character reading table and the seed of usual readings from the Unihan database.

Reads Unihan_Readings.txt(.bz2) (Debian package unicode-data) and writes, under data/names/:

  HanziReadings.inc    C++ rows {syllable, characters}: for each of the 413 toneless syllables
                       (alphabetical order ignoring case) the characters read that way. Compiled
                       into fb_names, so the program never parses Unihan.
  usual_readings.tsv   the seed of usual readings: one row per polyphonic character of the table,
                       columns HC, 作姓常用音 (as a surname), 作名常用音 (in a given name).

Readings of a character, for every character of the basic CJK block U+4E00..U+9FFF:
  the union of kXHC1983 and kTGHZ2013 (modern dictionaries) when they give any, else kMandarin,
  else kHanyuPinyin. Tones are dropped, so tone-sandhi variants (一: yī yí yì) collapse into one
  syllable. A reading outside the 413 syllables (ê, hm, hng, biang …) is dropped; a character
  left without any reading is left out.

Usual readings: data/names/usual_readings_curated.tsv (hand-written) fixes the readings of
surnames and of characters common in given names. Every other polyphonic character gets, as a
given-name reading, its most frequent reading in kHanyuPinlu, else its first kMandarin reading,
else its first syllable; its surname reading stays empty (the given-name reading is then used).

Usage: python3 scripts/gen_readings.py [--unihan PATH] [--out DIR] [--check]
  --check  regenerate in memory and fail (exit 1) when the files under DIR differ.
Plain Python 3, standard library only.
"""

import argparse
import bz2
import collections
import os
import re
import sys
import unicodedata

SYLLABLES = """
a ai an ang ao Ba Bai Ban Bang Bao Bei Ben Beng Bi Bian Biao Bie Bin Bing Bo Bu Ca Cai Can Cang
Cao Ce Cen Ceng CHa CHai CHan CHang CHao CHe CHen CHeng CHi CHong CHou CHu CHua CHuai CHuan
CHuang CHui CHun CHuo Ci Cong Cou Cu Cuan Cui Cun Cuo Da Dai Dan Dang Dao De Dei Den Deng Di Dia
Dian Diao Die Ding Diu Dong Dou Du Duan Dui Dun Duo e ei en eng er Fa Fan Fang Fei Fen Feng Fo
Fou Fu Ga Gai Gan Gang Gao Ge Gei Gen Geng Gong Gou Gu Gua Guai Guan Guang Gui Gun Guo Ha Hai Han
Hang Hao He Hei Hen Heng Hong Hou Hu Hua Huai Huan Huang Hui Hun Huo Ji Jia Jian Jiang Jiao Jie
Jin Jing Jiong Jiu Jv Jvan Jve Jvn Ka Kai Kan Kang Kao Ke Kei Ken Keng Kong Kou Ku Kua Kuai Kuan
Kuang Kui Kun Kuo La Lai Lan Lang Lao Le Lei Leng Li Lia Lian Liang Liao Lie Lin Ling Liu Lo Long
Lou Lu Luan Lun Luo Lv Lve M Ma Mai Man Mang Mao Me Mei Men Meng Mi Mian Miao Mie Min Ming Miu Mo
Mou Mu n Na Nai Nan Nang Nao Ne Nei Nen Neng ng Ni Nian Niang Niao Nie Nin Ning Niu Nong Nou Nu
Nuan Nun Nuo Nv Nve o ou Pa Pai Pan Pang Pao Pei Pen Peng Pi Pian Piao Pie Pin Ping Po Pou Pu Qi
Qia Qian Qiang Qiao Qie Qin Qing Qiong Qiu Qv Qvan Qve Qvn Ran Rang Rao Re Ren Reng Ri Rong Rou
Ru Ruan Rui Run Ruo Sa Sai San Sang Sao Se Sen Seng SHa SHai SHan SHang SHao SHe SHei SHen SHeng
SHi SHou SHu SHua SHuai SHuan SHuang SHui SHun SHuo Si Song Sou Su Suan Sui Sun Suo Ta Tai Tan
Tang Tao Te Teng Ti Tian Tiao Tie Ting Tong Tou Tu Tuan Tui Tun Tuo Wa Wai Wan Wang Wei Wen Weng
Wo Wu Xi Xia Xian Xiang Xiao Xie Xin Xing Xiong Xiu Xv Xvan Xve Xvn Ya Yan Yang Yao Ye Yi Yin
Ying Yo Yong You Yv Yvan Yve Yvn Za Zai Zan Zang Zao Ze Zei Zen Zeng ZHa ZHai ZHan ZHang ZHao ZHe
ZHei ZHen ZHeng ZHi ZHong ZHou ZHu ZHua ZHuai ZHuan ZHuang ZHui ZHun ZHuo Zi Zong Zou Zu Zuan
Zui Zun Zuo
""".split()

FIRST_CJK, LAST_CJK = 0x4E00, 0x9FFF
DEFAULT_UNIHAN = "/usr/share/unicode/Unihan_Readings.txt.bz2"
FIELDS = ("kXHC1983", "kTGHZ2013", "kMandarin", "kHanyuPinyin", "kHanyuPinlu")
SEED_HEADER = "HC\t作姓常用音\t作名常用音"
CURATED_NAME = "usual_readings_curated.tsv"


def fail(message):
    sys.stderr.write("gen_readings: " + message + "\n")
    sys.exit(2)


def read_unihan(path):
    """{code point: {field: value}} for the fields we use, basic CJK block only."""
    opener = bz2.open if path.endswith(".bz2") else open
    table = collections.defaultdict(dict)
    try:
        with opener(path, "rt", encoding="utf-8") as f:
            for line in f:
                if not line.startswith("U+"):
                    continue
                code, field, value = line.rstrip("\n").split("\t", 2)
                cp = int(code[2:], 16)
                if field in FIELDS and FIRST_CJK <= cp <= LAST_CJK:
                    table[cp][field] = value
    except OSError as e:
        fail(f"cannot read {path}: {e}")
    return table


def raw_readings(field, value):
    """Pinyin readings with tones, in the order the field lists them."""
    if field == "kMandarin":
        return value.split()
    if field == "kHanyuPinlu":
        return [re.sub(r"\(\d+\)$", "", e) for e in value.split()]
    readings = []
    for entry in value.split():  # location[,location]:reading[,reading]
        readings += entry.partition(":")[2].split(",")
    return readings


def written_form(pinyin):
    """Toneless syllable in the table's written form (initial in capitals, ü as v)."""
    s = unicodedata.normalize("NFD", pinyin.lower()).replace("u\u0308", "v")
    s = "".join(c for c in s if not unicodedata.combining(c))
    if s in ("n", "ng"):
        return s
    for initial in ("zh", "ch", "sh"):
        if s.startswith(initial):
            return initial.upper() + s[2:]
    if s and s[0] in "bpmfdtnlgkhjqxrzcsyw":
        initial, final = s[0], s[1:]
    else:
        initial, final = "", s
    if initial in ("j", "q", "x", "y") and final.startswith("u"):
        final = "v" + final[1:]
    return initial.upper() + final


def syllables_of(fields, names, known, dropped):
    out = []
    for name in names:
        if name not in fields:
            continue
        for r in raw_readings(name, fields[name]):
            w = written_form(r)
            if w not in known:
                dropped[w] += 1
            elif w not in out:
                out.append(w)
    return out


def build_table(unihan):
    """({code point: [syllables in table order]}, Counter of dropped readings)."""
    known = set(SYLLABLES)
    order = {s: i for i, s in enumerate(SYLLABLES)}
    dropped = collections.Counter()
    readings = {}
    for cp in range(FIRST_CJK, LAST_CJK + 1):
        fields = unihan.get(cp, {})
        syl = (syllables_of(fields, ("kXHC1983", "kTGHZ2013"), known, dropped)
               or syllables_of(fields, ("kMandarin",), known, dropped)
               or syllables_of(fields, ("kHanyuPinyin",), known, dropped))
        if syl:
            readings[cp] = sorted(syl, key=order.__getitem__)
    return readings, dropped


def frequent_reading(cp, syllables, unihan):
    """The reading a given name most likely uses, from general usage figures."""
    counts = collections.Counter()
    for entry in unihan.get(cp, {}).get("kHanyuPinlu", "").split():
        m = re.fullmatch(r"(.+)\((\d+)\)", entry)
        if m and written_form(m.group(1)) in syllables:
            counts[written_form(m.group(1))] += int(m.group(2))
    if counts:
        best = max(counts.values())
        return next(s for s in syllables if counts[s] == best)
    for r in raw_readings("kMandarin", unihan.get(cp, {}).get("kMandarin", "")):
        if written_form(r) in syllables:
            return written_form(r)
    return syllables[0]


def read_curated(path, readings):
    """{character: (surname reading, given-name reading)}; empty text = not fixed here."""
    curated = {}
    try:
        lines = open(path, encoding="utf-8").read().splitlines()
    except OSError as e:
        fail(f"cannot read {path}: {e}")
    header_seen = False
    for number, line in enumerate(lines, 1):
        if not line.strip() or line.startswith("#"):
            continue
        cells = line.split("\t")
        if not header_seen:
            if "\t".join(cells[:3]) != SEED_HEADER:
                fail(f"{path}:{number}: the header must be {SEED_HEADER!r}")
            header_seen = True
            continue
        if len(cells) < 3 or len(cells[0]) != 1:
            fail(f"{path}:{number}: expected a character and two readings separated by tabs")
        hc, surname, given = cells[0], cells[1].strip(), cells[2].strip()
        own = readings.get(ord(hc))
        if own is None or len(own) < 2:
            fail(f"{path}:{number}: {hc} is not a polyphonic character of the table")
        for r in (surname, given):
            if r and r not in own:
                fail(f"{path}:{number}: {r} is not a reading of {hc} ({' '.join(own)})")
        if hc in curated:
            fail(f"{path}:{number}: {hc} is listed twice")
        curated[hc] = (surname, given)
    return curated


def render_table(readings, unihan_path):
    per_syllable = {s: [] for s in SYLLABLES}
    for cp in sorted(readings):
        for s in readings[cp]:
            per_syllable[s].append(chr(cp))
    out = [
        "// Generated by scripts/gen_readings.py from " + os.path.basename(unihan_path)
        + " (package unicode-data). Do not edit; run the script again.",
        "// One row per toneless syllable, alphabetical ignoring case: {syllable, characters read",
        "// that way, in code point order}. A polyphonic character stands under each of its syllables.",
    ]
    for s in SYLLABLES:
        out.append('{u"%s", u"%s"},' % (s, "".join(per_syllable[s])))
    return "\n".join(out) + "\n"


def render_seed(readings, unihan, curated):
    rows = [SEED_HEADER]
    for cp in sorted(readings):
        syl = readings[cp]
        if len(syl) < 2:
            continue
        surname, given = curated.get(chr(cp), ("", ""))
        rows.append("\t".join((chr(cp), surname, given or frequent_reading(cp, syl, unihan))))
    return "\n".join(rows) + "\n"


def gb2312_hanzi():
    """Code points of the 6,763 hanzi of GB 2312 (rows 16-87)."""
    out = set()
    for hi in range(0xB0, 0xF8):
        for lo in range(0xA1, 0xFF):
            try:
                out.add(ord(bytes((hi, lo)).decode("gb2312")))
            except UnicodeDecodeError:
                pass
    return out


def report(readings, dropped, seed_text):
    gb = gb2312_hanzi()
    entries = sum(len(v) for v in readings.values())
    poly = [cp for cp, v in readings.items() if len(v) > 1]
    covered = gb & readings.keys()
    print(f"syllables: {len(SYLLABLES)}, all used: {all(any(s in v for v in readings.values()) for s in SYLLABLES)}")
    print(f"characters: {len(readings)} of {LAST_CJK - FIRST_CJK + 1} in U+4E00..U+9FFF, entries: {entries}")
    print(f"polyphonic characters: {len(poly)} ({len(gb & set(poly))} in GB 2312)")
    print(f"GB 2312 hanzi covered: {len(covered)} of {len(gb)}")
    print(f"seed rows: {seed_text.count(chr(10)) - 1}")
    print("dropped readings outside the 413 syllables: "
          + ", ".join(f"{k} ({v})" for k, v in sorted(dropped.items())))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--unihan", default=DEFAULT_UNIHAN)
    parser.add_argument("--out", default=os.path.join(here, "..", "data", "names"))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()

    unihan = read_unihan(args.unihan)
    readings, dropped = build_table(unihan)
    curated = read_curated(os.path.join(args.out, CURATED_NAME), readings)
    files = {
        "HanziReadings.inc": render_table(readings, args.unihan),
        "usual_readings.tsv": render_seed(readings, unihan, curated),
    }
    if args.check:
        stale = []
        for name, text in files.items():
            try:
                same = open(os.path.join(args.out, name), encoding="utf-8").read() == text
            except OSError:
                same = False
            if not same:
                stale.append(name)
        if stale:
            print("out of date: " + ", ".join(stale) + " (run scripts/gen_readings.py)")
            return 1
        print("data/names is up to date")
        return 0
    for name, text in files.items():
        with open(os.path.join(args.out, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    report(readings, dropped, files["usual_readings.tsv"])
    return 0


if __name__ == "__main__":
    sys.exit(main())
