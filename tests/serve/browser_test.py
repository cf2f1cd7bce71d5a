"""The web page in a real browser (Debian's chromium, headless, driven by selenium): a
sample with errors is chosen and sent with the keyboard, the verdict and the findings are
read from the page, the error-list PDF is downloaded and checked, and the page breaks no
rule of its Content-Security-Policy. The screenshot is kept beside the test.

usage: browser_test.py QUILLON_CLI SOURCE_DIR SCREENSHOT"""
import glob
import json
import os
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from serve_support import NAME, Server, cli_json  # noqa: E402

CLI, SOURCE, SHOT = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])


def browser(downloads, profile):
    o = webdriver.ChromeOptions()
    for flag in ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--window-size=1280,1400", "--lang=zh-TW", "--user-data-dir=" + profile]:
        o.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        o.add_argument("--no-sandbox")  # chromium will not start as root without it
    o.add_experimental_option("prefs", {"download.default_directory": downloads,
                                        "download.prompt_for_download": False})
    o.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=o)


def main():
    sample = os.path.join(SOURCE, "samples", "rule-errors", NAME)
    expected = json.loads(cli_json(CLI, sample)[1])
    rows = sum(max(1, len(e["findings"])) for e in expected["errors"])
    server = Server(CLI, "--threads", "2")
    work = tempfile.TemporaryDirectory()
    downloads = os.path.join(work.name, "downloads")
    os.mkdir(downloads)
    driver = browser(downloads, os.path.join(work.name, "profile"))
    failures = []
    try:
        driver.get("http://127.0.0.1:%d/" % server.port)
        driver.find_element(By.ID, "file").send_keys(sample)
        button = driver.find_element(By.ID, "verify")
        WebDriverWait(driver, 10).until(lambda d: button.is_enabled())
        button.send_keys(Keys.ENTER)  # the keyboard, not the mouse
        verdict = WebDriverWait(driver, 30).until(
            lambda d: d.find_element(By.ID, "verdict").text or None)
        if "檢核有誤" not in verdict:
            failures.append("verdict %r" % verdict)
        found = driver.find_elements(By.CSS_SELECTOR, "#findings tbody tr")
        if len(found) != rows:
            failures.append("%d findings shown, %d expected" % (len(found), rows))
        lines = {str(f["line"]) for e in expected["errors"] for f in e["findings"]}
        shown = {r.find_elements(By.TAG_NAME, "td")[0].text for r in found}
        if not lines <= shown:
            failures.append("line numbers %s not shown" % sorted(lines - shown))
        driver.save_screenshot(SHOT)
        driver.find_element(By.ID, "pdf").send_keys(Keys.ENTER)
        pdfs = []
        for _ in range(100):
            pdfs = [p for p in glob.glob(os.path.join(downloads, "*.pdf"))]
            if pdfs:
                break
            time.sleep(0.2)
        if not pdfs:
            failures.append("no PDF downloaded")
        else:
            check = subprocess.run(["qpdf", "--show-encryption", pdfs[0]], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            if check.returncode != 0 or b"AESv3" not in check.stdout:
                failures.append("the downloaded PDF: %s" % check.stdout[:300])
        broken = [e["message"] for e in driver.get_log("browser")
                  if "Content Security Policy" in e["message"] or e["level"] == "SEVERE"]
        if broken:
            failures.append("the page's console: %s" % broken)
    finally:
        driver.quit()
        server.close()
    if failures:
        print("FAILED: " + "; ".join(failures))
        return 1
    print("PASSED; screenshot in " + SHOT)
    return 0


if __name__ == "__main__":
    sys.exit(main())
