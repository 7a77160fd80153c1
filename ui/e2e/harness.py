"""The built page in a plain browser, with the stand-in bridge of
mock_bridge.js put in front of the page's own scripts."""
import json
import os
import shutil
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))


def page_with_mock(page_html, mock):
    with open(os.path.join(HERE, "mock_bridge.js"), encoding="utf-8") as f:
        bridge = f.read()
    data = json.dumps(mock).replace("</", "<\\/")
    head = "<head>"
    at = page_html.index(head) + len(head)
    return page_html[:at] + "<script>window.__MOCK__ = " + data + ";</script><script>" + bridge + "</script>" + page_html[at:]


def chromium(args, timeout=120):
    """Headless Chromium on its own profile; answers the finished process."""
    import tempfile
    profile = tempfile.mkdtemp(prefix="sf9-chromium-")
    try:
        return subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                               "--user-data-dir=" + profile, "--allow-file-access-from-files"] + args,
                              capture_output=True, text=True, timeout=timeout)
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def print_to_pdf(html_path, pdf_path, budget_ms=15000):
    return chromium(["--no-pdf-header-footer", "--virtual-time-budget=%d" % budget_ms,
                     "--print-to-pdf=" + pdf_path, "file://" + html_path])


def screenshot(html_path, png_path, width=1024, height=640, budget_ms=8000):
    return chromium(["--hide-scrollbars", "--window-size=%d,%d" % (width, height),
                     "--virtual-time-budget=%d" % budget_ms, "--screenshot=" + png_path, "file://" + html_path])
