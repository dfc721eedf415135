#!/usr/bin/python3
"""The parents' look-up page of a large intake: generates a list, divides it, writes the page
and the message list, then opens the page in headless Chromium with networking off. Prints
the time to write each file, the page's size, the time the browser takes to load it and to
answer one look-up, and checks the answer.

usage: lookup_page.py QUENORFB [--students N] [--classes K]
  defaults: 20,000 students in 400 classes.
"""
import argparse
import json
import os
import random
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

SURNAMES = "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆"
GIVEN = "伟强军洋勇杰涛明超辉刚健斌浩宇鹏飞俊峰博文轩昊然睿哲晨阳凯鑫泽瑞铭航芳娜敏静丽娟艳秀霞婷雪琳倩颖欣怡萱悦妍佳琪涵雨梦瑶诗"


def timed(cmd, env):
    start = time.monotonic()
    done = subprocess.run(cmd, env=env, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"{cmd[1]} failed ({done.returncode}):\n{done.stdout}\n{done.stderr}")
    return time.monotonic() - start, done.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("quenorfb")
    parser.add_argument("--students", type=int, default=20000)
    parser.add_argument("--classes", type=int, default=400)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="fb-lookup-bench-")
    env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_DATA_HOME=os.path.join(work, "data"))
    db = "sqlite:" + os.path.join(work, "store.db")
    rng = random.Random(20270901)
    students = []
    intake = os.path.join(work, "list.csv")
    with open(intake, "w", encoding="utf-8") as f:
        f.write("考号,姓名,性别,语文,数学,家长电话\n")
        for i in range(args.students):
            name = rng.choice(SURNAMES) + "".join(rng.choice(GIVEN) for _ in range(rng.choice((1, 2))))
            number = f"2027{i:05d}"
            students.append((name, number))
            f.write(f"{number},{name},{rng.choice('男女')},{rng.randint(40, 100)},{rng.randint(40, 100)},"
                    f"138{i:08d}\n")
    divide_s, _ = timed([args.quenorfb, "divide", intake, "--classes", str(args.classes), "--seed", "1",
                         "--out", os.path.join(work, "result.xlsx"), "--db", db], env)
    _, listing = timed([args.quenorfb, "tasks", "--json", "--db", db], env)
    task_id = json.loads(listing)[-1]["id"]
    page = os.path.join(work, "page.html")
    page_s, _ = timed([args.quenorfb, "lookup-page", task_id, "--out", page, "--db", db], env)
    messages_s, _ = timed([args.quenorfb, "messages", task_id, "--phone-column", "家长电话", "--out",
                           os.path.join(work, "messages.csv"), "--db", db], env)

    options = webdriver.ChromeOptions()
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                "--proxy-server=127.0.0.1:9", "--proxy-bypass-list=<-loopback>"):
        options.add_argument(arg)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    try:
        driver.get("file://" + page)
        load_ms = driver.execute_script(
            "var t = performance.getEntriesByType('navigation')[0]; return t.loadEventEnd - t.startTime;")
        name, number = students[len(students) // 2]
        for field, value in (("name", name), ("number", number)):
            driver.find_element(By.ID, field).send_keys(value)
        start = time.monotonic()
        driver.find_element(By.ID, "go").click()
        answer = driver.find_element(By.ID, "result").text
        lookup_ms = (time.monotonic() - start) * 1000
    finally:
        driver.quit()
    if "已编入" not in answer:
        sys.exit(f"{name} {number}: {answer!r}")
    print(f"{args.students} students in {args.classes} classes: divide {divide_s:.1f} s")
    print(f"lookup-page {page_s:.1f} s, {os.path.getsize(page) / 1e6:.2f} MB; "
          f"messages {messages_s:.1f} s")
    print(f"chromium: page loaded in {load_ms:.0f} ms, one look-up answered in {lookup_ms:.0f} ms")


if __name__ == "__main__":
    main()
