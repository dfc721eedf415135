#!/usr/bin/python3
"""The parents' look-up page in a real browser, offline.

Divides the sample intake with a few students added as lists write them (a name with a
space, a dot, Latin letters, an invisible character; a number with a dash), writes the
look-up page with a teacher list, opens it in headless Chromium with every request sent to a
dead proxy, and looks up a sample of students: each finds its own class and 班主任, also when
the parent types the name or number another usual way; a wrong number finds nothing and says
so. The file holds no student's name in clear text, and the page fetched nothing.

usage: lookup_page_browser.py QUENORFB SAMPLE_INTAKE
"""
import json
import os
import random
import subprocess
import sys
import tempfile

import openpyxl
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By


# (考号, 姓名) as written in the list, and how a parent types them.
ODD_STUDENTS = [("20269901", "阿依古丽·买买提"), ("20269902", "欧阳 小明"), ("20269903", "Anna Li"),
                ("20269904", "赵\u200b敏"), ("2026-9905", "王　芳")]
TYPED = {"20269901": [("阿依古丽买买提", "20269901"), ("阿依古丽.买买提", "20269901")],
         "20269902": [("欧阳小明", "2026 9902")],
         "20269903": [("ANNA li", "２０２６９９０３")],
         "20269904": [("赵敏", "20269904"), ("赵\ufeff敏", "\u200b20269904")],
         "2026-9905": [("王芳", "20269905"), ("王 芳", "2026-9905")]}


def run(cmd, env):
    done = subprocess.run(cmd, env=env, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"{cmd[1]} failed ({done.returncode}):\n{done.stdout}\n{done.stderr}")
    return done.stdout


def main():
    quenorfb, intake = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="fb-lookup-")
    env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_DATA_HOME=os.path.join(work, "data"))
    db = "sqlite:" + os.path.join(work, "store.db")
    result = os.path.join(work, "result.xlsx")
    book = openpyxl.load_workbook(intake)
    titles = [c.value for c in book.active[1]]
    for number, name in ODD_STUDENTS:
        row = [None] * len(titles)
        row[titles.index("考号")], row[titles.index("姓名")] = number, name
        row[titles.index("性别")] = "女"
        book.active.append(row)
    intake = os.path.join(work, "intake.xlsx")
    book.save(intake)
    run([quenorfb, "divide", intake, "--classes", "8", "--seed", "5", "--out", result, "--db", db], env)
    task_id = json.loads(run([quenorfb, "tasks", "--json", "--db", db], env))[-1]["id"]

    teachers = os.path.join(work, "teachers.xlsx")
    book = openpyxl.Workbook()
    book.active.append(["班级", "班主任"])
    for c in range(1, 9):
        book.active.append([f"{c}班", f"第{c}位老师"])
    book.save(teachers)

    page = os.path.join(work, "page.html")
    run([quenorfb, "lookup-page", task_id, "--out", page, "--teachers", teachers, "--db", db], env)

    sheet = openpyxl.load_workbook(result, read_only=True)["全体名单"]
    rows = list(sheet.iter_rows(values_only=True))
    titles = rows[0]
    students = [(r[titles.index("姓名")], str(r[titles.index("考号")]), int(r[titles.index("录取班级")]))
                for r in rows[1:] if r[titles.index("姓名")]]
    html = open(page, encoding="utf-8").read()
    in_clear = [name for name, _, _ in students if name in html]
    if in_clear:
        sys.exit(f"names in clear text in the page: {in_clear[:5]}")

    options = webdriver.ChromeOptions()
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                "--proxy-server=127.0.0.1:9", "--proxy-bypass-list=<-loopback>"):
        options.add_argument(arg)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    failures = []
    try:
        driver.get("file://" + page)

        def look_up(name, number):
            for field, value in (("name", name), ("number", number)):
                box = driver.find_element(By.ID, field)
                box.clear()
                box.send_keys(value)
            driver.find_element(By.ID, "go").click()
            return driver.find_element(By.ID, "result").text

        sample = random.Random(11).sample(students, 12)
        for name, number, cls in sample:
            text = look_up(name, number)
            want = f"{name}同学已编入{cls}班，班主任第{cls}位老师。"
            if text != want:
                failures.append(f"{name} {number}: {text!r}, expected {want!r}")
        classes = {number: cls for _, number, cls in students}
        for number, typed in TYPED.items():
            cls = classes[number]
            for name, as_typed in typed:
                text = look_up(name, as_typed)
                if f"已编入{cls}班，班主任第{cls}位老师。" not in text:
                    failures.append(f"{name} {as_typed} (list: {number}): {text!r}, expected class {cls}")
        name, number, _ = sample[0]
        wrong = number[:-1] + str((int(number[-1]) + 1) % 10)
        text = look_up(name, wrong)
        if "没有查到" not in text or "班" in text.replace("没有查到", ""):
            failures.append(f"wrong number {wrong} for {name}: {text!r}")
        fetched = driver.execute_script("return performance.getEntriesByType('resource').length")
        if fetched:
            failures.append(f"the page fetched {fetched} resources")
    finally:
        driver.quit()
    if failures:
        sys.exit("\n".join(failures))
    print(f"look-up page: {len(sample)} students and {len(TYPED)} typed other ways found their class, "
          "a wrong number found nothing")


if __name__ == "__main__":
    main()
