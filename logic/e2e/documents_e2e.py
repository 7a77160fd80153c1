#!/usr/bin/env python3
"""End-to-end test of saving and opening documents through the real window
(under Xvfb): the launcher runs on a copy of the build folder whose page is
documents_page.html, which calls save_data_to_path and load_data_from_path
through the bridge. Between the page's steps the test checks the lock files
and tries the documents from a second process (sf9-tool bridge).

usage: documents_e2e.py --out <build/out> --tool <sf9-tool>"""
import argparse
import json
import os
import socket
import subprocess
import sys

from e2e_checks import check, exit_code, finish_run, lay_out_app, read_settings, read_text, wait_until

HERE = os.path.dirname(os.path.abspath(__file__))


def refusal(name, pid):
    return '"%s" is already open in another window of Parvela Automated SF9 (PID %d).' % (name, pid)


def window_lock(pid):
    """The bytes of the lock that the window of process `pid` writes: its id and this computer."""
    return '{"pid": %d, "host": %s}' % (pid, json.dumps(socket.gethostname()))


class Session:
    def __init__(self, args):
        self.args = args
        self.root, self.env, self.app = lay_out_app(args.out, os.path.join(HERE, "documents_page.html"), "sf9-documents-e2e-")
        self.docs = os.path.join(self.root, "docs")
        os.mkdir(self.docs)
        self.config_path = json.loads(self.tool(["paths"]))["config_path"]

    def tool(self, arguments, stdin=None):
        return subprocess.run([self.args.tool] + arguments, env=self.env, input=stdin, capture_output=True,
                              text=True, check=True, timeout=60).stdout

    def bridge(self, *calls):
        """Answers of a second process: one sf9-tool bridge run, one line per call."""
        lines = "".join(json.dumps(list(c)) + "\n" for c in calls)
        return [json.loads(line) for line in self.tool(["bridge"], lines).splitlines()]

    def settings(self):
        return read_settings(self.config_path)

    def report(self, step):
        r = self.settings().get("e2e_docs")
        return r if r and r.get("step") == step else None

    def go(self, step):
        self.bridge(["set_setting", "e2e_go", step])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--tool", required=True)
    args = parser.parse_args()
    s = Session(args)
    print("working in", s.root, flush=True)

    first = os.path.join(s.docs, "Grade 7 - Rizal.psf9")
    second = os.path.join(s.docs, "Grade 8 - Mabini.psf9")
    text = '{"section": "Rizal", "learners": ["Jos\u00e9"]}'
    with open(os.path.join(s.root, "second.json"), "w", encoding="utf-8") as f:
        f.write('{"section": "Mabini"}')
    s.tool(["doc", "write", os.path.join(s.root, "second.json"), second])
    with open(s.config_path, "w", encoding="utf-8") as f:
        json.dump({"recent_files": [], "last_opened": None,
                   "settings": {"e2e_text": text, "e2e_first": first, "e2e_second": second}}, f)

    out = open(os.path.join(s.root, "stdout.txt"), "w+")
    err = open(os.path.join(s.root, "stderr.txt"), "w+")
    proc = subprocess.Popen([os.path.join(s.app, "parvela-sf9")], env=s.env, stdout=out, stderr=err)
    try:
        saved = wait_until(lambda: s.report("saved"), 60)
        if not check(saved is not None, "the page saved a document through the bridge"):
            return finish_run(s.root, proc)
        check(saved["init"].get("open_home") is True, "without a command-line document the page starts home")
        answer = saved["save"]
        check(answer.get("status") == "success" and answer.get("filepath") == first,
              "save_data_to_path answers success with the path (%r)" % answer)
        check(answer.get("recent", [{}])[0].get("path") == first, "the saved path heads the recent files")
        check(read_text(first + ".lock") == window_lock(proc.pid), "the saved document's lock names the window")
        check(s.tool(["doc", "read", first]).startswith("native\n" + text), "the saved file reads back as the document")

        other = s.bridge(["load_data_from_path", first], ["save_data_to_path", "{}", first])
        check(other[0] == {"status": "locked", "message": refusal(os.path.basename(first), proc.pid)},
              "a second process opening the document gets locked (%r)" % other[0])
        check(other[1].get("status") == "locked", "a second process saving over it gets locked")
        check(read_text(first + ".lock") == window_lock(proc.pid), "the refusals left the window's lock alone")

        s.go("reopen")
        opened = wait_until(lambda: s.report("opened"), 60)
        if not check(opened is not None, "the page opened the documents"):
            return finish_run(s.root, proc)
        again = opened["reopen"]
        check(again.get("status") == "success" and again.get("content") == text and again.get("from_legacy") is False,
              "load_data_from_path reads the saved document back (%r)" % again.get("status"))
        moved = opened["open_second"]
        check(moved.get("status") == "success" and moved.get("content") == '{"section": "Mabini"}',
              "opening another document succeeds")
        accepted = opened["accept_second"]
        check(accepted.get("status") == "success" and opened["accept_reopen"].get("status") == "success",
              "the page accepts both documents (%r)" % accepted)
        check([e.get("path") for e in accepted.get("recent", [])] == [second, first],
              "the recent files list the accepted document first")
        check(not os.path.exists(first + ".lock"), "the first document's lock went when the second was opened")
        check(read_text(second + ".lock") == window_lock(proc.pid), "the second document's lock names the window")

        other = s.bridge(["load_data_from_path", second], ["load_data_from_path", first])
        check(other[0].get("status") == "locked" and other[0].get("message") ==
              refusal(os.path.basename(second), proc.pid), "a second process opening the new document gets locked")
        check(other[1].get("status") == "success", "the released document opens in a second process")
        check(not os.path.exists(first + ".lock"), "the second process released its lock when it ended")

        s.go("finish")
        code = exit_code(proc)
        check(code == 0, "the application ends with exit code 0 (got %r)" % code)
        check(not os.path.exists(second + ".lock"), "no lock file is left after the exit")
    finally:
        if proc.poll() is None:
            proc.kill()
    return finish_run(s.root, proc)


if __name__ == "__main__":
    sys.exit(main())
