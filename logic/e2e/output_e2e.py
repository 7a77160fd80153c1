#!/usr/bin/env python3
"""End-to-end test of printing, exporting and importing through the real
window (under Xvfb): the launcher runs on a copy of the build folder whose
page is output_page.html. The page prints a two-learner section into itself,
exports it through the native save dialog (answered with Return, so the
suggested name is saved in the folder the application started in) and
imports a School Form 1 register through the native open dialog (its path
typed in). The workbook is read back with openpyxl.

usage: output_e2e.py --out <build/out> --xwin <sf9-xwin> --source <source folder> --tool <sf9-tool>"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import time

from e2e_checks import (check, exit_code, finish_run, lay_out_app, press_until_gone, read_settings, read_text,
                        screen_picture, screen_settles, wait_until)

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--xwin", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--tool", required=True)
    args = parser.parse_args()
    try:
        import openpyxl
    except ImportError:
        print("openpyxl is not installed")
        return 77

    root, env, app = lay_out_app(args.out, os.path.join(HERE, "output_page.html"), "sf9-output-e2e-")
    print("working in", root, flush=True)
    shutil.copytree(os.path.join(args.out, "art"), os.path.join(app, "art"))
    docs = os.path.join(root, "docs")
    os.mkdir(docs)
    register = os.path.join(root, "register-sf1.xlsx")
    shutil.copy(os.path.join(args.source, "register_import", "testdata", "sf1.xlsx"), register)
    with open(os.path.join(args.source, "card_render", "testdata", "k10.json"), encoding="utf-8") as f:
        payload = json.load(f)
    config_path = json.loads(subprocess.run([args.tool, "paths"], env=env, capture_output=True, text=True,
                                            check=True).stdout)["config_path"]
    with open(config_path, "w", encoding="utf-8") as f:
        json.dump({"recent_files": [], "last_opened": None, "settings": {"e2e_payload": payload}}, f)

    def report(step):
        r = read_settings(config_path).get("e2e_output")
        return r if r and r.get("step") == step else None

    def xwin(*arguments):
        return subprocess.run([args.xwin] + list(arguments), env=env, capture_output=True, text=True).returncode

    def picture():
        return screen_picture(args.xwin, env, os.path.join(root, "settle.png"))

    out = open(os.path.join(root, "stdout.txt"), "w+")
    err = open(os.path.join(root, "stderr.txt"), "w+")
    proc = subprocess.Popen([os.path.join(app, "parvela-sf9")], env=env, cwd=docs, stdout=out, stderr=err)
    try:
        printed = wait_until(lambda: report("printed"), 90)
        if not check(printed is not None, "the page printed through the bridge"):
            return finish_run(root, proc)
        answer = printed["print"]
        check(list(answer) == ["ok", "html", "title"] and answer["ok"] is True,
              "build_output answers ok, html and title (%r)" % {k: answer[k] for k in answer if k != "html"})
        check(answer.get("title") == "SF9 Grade 7 Sampaguita 2024-2025",
              "the print has its suggested name (%r)" % answer.get("title"))
        check(answer.get("html", "").startswith("<style>"), "the printed HTML starts with the card stylesheet")
        check(printed.get("shown", 0) >= 2, "the page shows the cards of both learners (%r)" % printed.get("shown"))

        check(xwin("wait", "Save File", "30000") == 0, "export_output shows the native save dialog")
        press_until_gone(xwin, "Save File")
        exported = wait_until(lambda: report("exported"), 60)
        if not check(exported is not None, "the export answered"):
            return finish_run(root, proc)
        answer = exported["export"]
        path = answer.get("path", "")
        check(list(answer) == ["ok", "path", "message"] and answer["ok"] is True,
              "export_output answers ok, path and message (%r)" % answer)
        check(path == os.path.join(docs, "SF9 Grade 7 Sampaguita 2024-2025 - Grades.xlsx"),
              "the workbook is saved under its suggested name (%r)" % path)
        check(answer.get("message") == "Saved " + os.path.basename(path), "the answer names the saved file")
        check(sorted(os.listdir(docs)) == [os.path.basename(path)], "nothing but the workbook is left in the folder")
        try:
            book = openpyxl.load_workbook(path)
            names = book.sheetnames
            final = book["Final"] if "Final" in names else None
            cells = [c.value for row in final.iter_rows() for c in row] if final else []
            learner_names = [l.get("name") for l in payload["learners"]]
            check("Final" in names and "Attendance" in names, "openpyxl reads the workbook's sheets (%r)" % names)
            check(all(n in cells for n in learner_names), "the Final sheet lists both learners")
        except Exception as e:  # any reader failure is this check's failure
            check(False, "openpyxl reads the workbook (%s)" % e)

        check(xwin("wait", "Open File", "30000") == 0, "read_sf1_dialog shows the native open dialog")
        # The teacher takes a while to find the register: longer than WebKit
        # keeps the JavaScript context the call came in, so the answer comes
        # back after that context is gone, as a teacher's answers often do.
        time.sleep(11)
        # The first "/" opens the dialog's location entry; the rest goes there
        # once it is shown.
        before = picture()
        xwin("type", "Open File", "/")
        screen_settles(picture, before)
        xwin("type", "Open File", register[1:])
        screen_settles(picture)
        xwin("shot", os.path.join(root, "open-dialog.png"))
        # The first Return may only take the entry's completion.
        press_until_gone(xwin, "Open File")
        imported = wait_until(lambda: report("imported"), 60)
        if not check(imported is not None, "the import answered"):
            return finish_run(root, proc)
        answer = imported["import"]
        expected = json.loads(read_text(os.path.join(args.source, "register_import", "testdata", "sf1.xlsx.json")))
        expected["filepath"] = register
        expected["filename"] = os.path.basename(register)
        expected["notes"] = json.loads(read_text(os.path.join(args.source, "register_import", "testdata", "sf1.xlsx.notes.json")))
        check(answer == expected and list(answer) == list(expected),
              "read_sf1_dialog answers the register with its path and notes added (%r)" % {k: answer.get(k) for k in ("ok", "message", "filepath")})
        code = exit_code(proc)
        check(code == 0, "the application ends with exit code 0 (got %r)" % code)
    finally:
        if proc.poll() is None:
            proc.kill()
    return finish_run(root, proc)


if __name__ == "__main__":
    sys.exit(main())
