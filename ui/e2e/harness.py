"""The built page in a plain browser, with the stand-in bridge of
mock_bridge.js put in front of the page's own scripts."""
import html
import json
import os
import re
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


def run_steps(page_html, path, mock, budget_ms=10000):
    """Writes the page with the stand-in bridge to `path`, runs the mock's
    steps in headless Chromium and answers what they pushed to window.__R, or
    None (the page's console said why). The page's own policy is lifted: it
    would refuse the steps' evaluated scripts."""
    steps = list(mock.get("steps", [])) + [
        {"eval": "document.body.setAttribute('data-r', JSON.stringify(window.__R || []))"}]
    text = re.sub(r'<meta http-equiv="Content-Security-Policy"[^>]*>', "", page_html)
    with open(path, "w", encoding="utf-8") as f:
        f.write(page_with_mock(text, dict(mock, steps=steps)))
    out = chromium(["--enable-logging=stderr", "--virtual-time-budget=%d" % budget_ms, "--dump-dom", "file://" + path])
    found = re.search(r'data-r="([^"]*)"', out.stdout)
    if not found:
        print("\n".join(line for line in out.stderr.splitlines() if "CONSOLE" in line))
        return None
    return json.loads(html.unescape(found.group(1)))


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
