#!/usr/bin/env python3
"""End-to-end test that nothing leaves the web view (under Xvfb): a local
server listens on a free port, and report cards whose rich text and styles
name that server in every form a style can load from are rendered with
sf9-tool, shown in the real window by network_page.html (a page with no
content policy of its own, which also names the server in every other way a
document can) and printed. The server must receive no connection at all.

usage: network_e2e.py --out <build/out> --xwin <sf9-xwin> --tool <sf9-tool> --payload <card json>"""
import argparse
import glob
import http.server
import json
import os
import subprocess
import sys
import threading
import time
import urllib.request

from e2e_checks import (check, exit_code, finish_run, lay_out_app, read_settings, screen_picture, screen_settles,
                        wait_until)

HERE = os.path.dirname(os.path.abspath(__file__))
TITLE = "Parvela Automated SF9 1.0.6"


class Recorder(http.server.ThreadingHTTPServer):
    """Answers anything, and notes every connection before reading a byte."""
    daemon_threads = True

    def __init__(self):
        super().__init__(("127.0.0.1", 0), Handler)
        self.seen = []

    def process_request(self, request, client_address):
        self.seen.append(client_address)
        super().process_request(request, client_address)


class Handler(http.server.BaseHTTPRequestHandler):
    def answer(self):
        self.server.seen.append(self.path)
        body = b"x"
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    do_GET = do_POST = do_HEAD = answer

    def log_message(self, *args):
        pass


def hostile_payload(path, base):
    """The card payload with the server named in every style form the
    renderer meets: rich text styles, the parts' fonts and colours, fills."""
    with open(path, encoding="utf-8") as f:
        payload = json.load(f)
    forms = [
        "url(%sa)" % base, "URL ( '%sb' )" % base, "image-set('%sc' 1x)" % base,
        "-webkit-image-set(url(%sd) 1x)" % base, "image('%se')" % base,
        "cross-fade(url(%sf), url(%sg), 50%%)" % (base, base), "element(#x)", "src('%sh')" % base,
        "expression(fetch('%si'))" % base, "url/**/(%sj)" % base, "iMaGe-SeT('%sk' 1x)" % base,
    ]
    spans = "".join('<span style="font-family: %s; color: %s">%d</span>' % (f, f, n) for n, f in enumerate(forms))
    section = payload["section"]
    parts = section.setdefault("style", {}).setdefault("parts", {})
    for n, key in enumerate(["title", "areas", "school", "name", "header", "footer"]):
        parts[key] = {"family": forms[n % len(forms)], "color": forms[(n + 1) % len(forms)], "size": 12}
    table = section["style"].setdefault("table", {}).setdefault("grades", {})
    table["fill"] = {"row:mapeh": forms[0], "row:english": forms[2]}
    section["school"]["logo_school"] = base + "seal.png"
    for learner in payload["learners"]:
        learner["name"] = "Remote " + spans
        learner["comments"] = [spans, "<b style=\"color: %s\">x</b>" % forms[4], spans]
    return payload


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--xwin", required=True)
    parser.add_argument("--tool", required=True)
    parser.add_argument("--payload", required=True)
    args = parser.parse_args()

    server = Recorder()
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = "http://127.0.0.1:%d/" % server.server_address[1]
    root, env, app = lay_out_app(args.out, os.path.join(HERE, "network_page.html"), "sf9-network-e2e-")
    print("working in", root, "server at", base, flush=True)

    def tool(arguments, stdin=None):
        return subprocess.run([args.tool] + arguments, env=env, input=stdin, capture_output=True, text=True,
                              check=True, timeout=60).stdout

    def xwin(*arguments):
        return subprocess.run([args.xwin] + list(arguments), env=env, capture_output=True, text=True)

    def report():
        return read_settings(config_path).get("e2e_net")

    urllib.request.urlopen(base + "probe", timeout=10).read()
    check(base and "/probe" in server.seen, "the local server answers a request from outside the window")
    server.seen.clear()

    payload_path = os.path.join(root, "payload.json")
    with open(payload_path, "w", encoding="utf-8") as f:
        json.dump(hostile_payload(args.payload, base), f)
    html_path = os.path.join(root, "cards.html")
    tool(["render", payload_path, html_path])
    with open(html_path, encoding="utf-8") as f:
        html = f.read()
    check("Remote" in html, "the cards rendered")
    config_path = json.loads(tool(["paths"]))["config_path"]
    os.makedirs(os.path.dirname(config_path), exist_ok=True)
    with open(config_path, "w", encoding="utf-8") as f:
        json.dump({"recent_files": [], "last_opened": None, "settings": {"e2e_html": html, "e2e_base": base}}, f)

    out = open(os.path.join(root, "stdout.txt"), "w+")
    err = open(os.path.join(root, "stderr.txt"), "w+")
    proc = subprocess.Popen([os.path.join(app, "parvela-sf9")], env=env, stdout=out, stderr=err, cwd=root)
    try:
        shown = wait_until(lambda: (report() or {}).get("shown"), 60)
        check(shown is True, "the window showed the cards and the page's own references")
        seen = report() or {}
        check(seen.get("fetch") == "refused" and seen.get("xhr") == "refused",
              "fetch and XMLHttpRequest to the server are refused (%r)" % seen)
        check(seen.get("data_image_width") == 1, "a data: image still loads")

        check(xwin("wait", "Print", "30000").returncode == 0, "printing asks where to print")
        # The one printer here prints to a PDF file in HOME. The dialog fills its
        # list of printers a moment after it shows, so the test chooses and
        # presses Print until the dialog goes, as a teacher would: each time
        # once the dialog stands drawn, and once the choice shows.
        def picture():
            return screen_picture(args.xwin, env, os.path.join(root, "settle.png"))
        for _ in range(10):
            screen_settles(picture, seconds=10)
            before = picture()
            xwin("key", "Print", "Down")
            screen_settles(picture, before, seconds=5)
            xwin("key", "Print", "Return")
            if xwin("gone", "Print", "3000").returncode == 0:
                break
        check(xwin("gone", "Print", "1000").returncode == 0, "the print dialog printed and went")
        printed = wait_until(lambda: (report() or {}).get("printed"), 60)
        check(printed is True, "the page printed")
        pdf = wait_until(lambda: glob.glob(os.path.join(root, "**", "*.pdf"), recursive=True), 30)
        check(bool(pdf), "the print went to a file (%r)" % pdf)

        # Nothing to wait for: the check is that the server hears nothing, so
        # a late request from the window is given the time to come.
        time.sleep(2.0)
        tool(["bridge"], '["set_setting", "e2e_go", "finish"]\n')
        code = exit_code(proc)
        check(code == 0, "the application ends with exit code 0 (got %r)" % code)
        check(server.seen == [], "the server received nothing while the cards were shown and printed (%r)"
              % server.seen)
    finally:
        if proc.poll() is None:
            proc.kill()
        server.shutdown()
    return finish_run(root)


if __name__ == "__main__":
    sys.exit(main())
