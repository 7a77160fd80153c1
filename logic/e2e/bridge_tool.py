#!/usr/bin/env python3
"""Black-box check of `sf9-tool bridge`: one JSON array per line in, one JSON
line out, failures as {"rejected": ...}, every lock released at the end.

A second run keeps standard output for the answers alone while the core
prints about a settings file it can neither read nor write, and refuses
hostile lines (deep nesting, a NUL in the name, a settings file that is not
a map) with their full texts. A third has a file where the settings folder
should be. A fourth runs under a file-size limit; a fifth is two windows
changing their settings at once.

usage: bridge_tool.py <sf9-tool>"""
import json
import os
import resource
import shutil
import subprocess
import sys
import tempfile


def main():
    tool = sys.argv[1]
    root = tempfile.mkdtemp(prefix="sf9-bridge-tool-")
    env = dict(os.environ, HOME=root, LOCALAPPDATA=root)
    calls = [
        '["set_setting", "paper", "letter"]',
        '["set_setting", "name", "Se\\u00f1ora \\ud800"]',
        "",
        '["get_settings"]',
        '["set_setting", "paper"]',
        "not json",
        "[]",
        '["no_such_operation"]',
        '["build_output", "Card", {}]',
        '["export_output", "grades", "csv", {}]',
        '["read_sf1_dialog"]',
        '["read_sf1", "no-such-register.txt"]',
        '["get_app_version"]',
        '["load_main_html"]',
    ]
    run = subprocess.run([tool, "bridge"], input="\n".join(calls) + "\n", env=env, capture_output=True, text=True)
    answers = [json.loads(line) for line in run.stdout.splitlines()]
    expected_head = [
        {"ok": True, "settings": {"paper": "letter"}},
        {"ok": True, "settings": {"paper": "letter", "name": "Se\u00f1ora \ufffd"}},
        {"paper": "letter", "name": "Se\u00f1ora \ufffd"},
        {"rejected": "set_setting() takes 2 arguments but 1 were given"},
        {"rejected": "each line must be a JSON array: the operation's name, then its arguments"},
        {"rejected": "each line must be a JSON array: the operation's name, then its arguments"},
        {"rejected": "there is no bridge operation 'no_such_operation'"},
        {"ok": False, "reason": "unknown_kind", "message": "Cannot print 'Card'."},
        {"ok": False, "reason": "unknown_format", "message": "Cannot export grades as 'csv'."},
        {"ok": False, "reason": "cancelled"},
        {"ok": False, "message": "That is not a spreadsheet. Choose the .xls, .xlsx or .xlsm register that LIS gave you."},
        "1.0.6",
    ]
    ok = run.returncode == 0 and len(answers) == len(expected_head) + 1 and answers[:-1] == expected_head
    page = answers[-1] if answers else None
    ok = ok and isinstance(page, str)
    ok = ok and '<script>window.__SF9_SETTINGS__ = {"paper": "letter", "name": "Se\\u00f1ora \\ufffd"};</script>' in page
    log = open(os.path.join(root, "ParvelaSF9", "updater.log"), encoding="utf-8").read()
    ok = ok and log.rstrip().endswith("INFO doc_lock: release_all(): all locks released")
    if not ok:
        print("stdout:", run.stdout, "\nstderr:", run.stderr, "\nlog:", log, sep="\n")
        return 1
    shutil.rmtree(root, ignore_errors=True)
    return hostile_lines(tool)


def json_or_text(line):
    try:
        return json.loads(line)
    except ValueError:
        return line


def hostile_lines(tool):
    root = tempfile.mkdtemp(prefix="sf9-bridge-tool-")
    env = dict(os.environ, HOME=root, LOCALAPPDATA=root)
    config = json.loads(subprocess.run([tool, "paths"], env=env, capture_output=True, text=True, check=True).stdout)
    os.makedirs(os.path.dirname(config["config_path"]), exist_ok=True)
    with open(config["config_path"], "w", encoding="utf-8") as f:
        f.write("{broken")
    deep = 50000
    calls = [
        '["read_config"]',
        '["get_settings"]',
        '["get_settings",' + "[" * deep + "]" * deep + "]",
        '["load_main_html\\u0000x"]',
        '["save_config_file", "hello"]',
        '["set_setting", "paper", "a4"]',
    ]
    # No file may grow at all: every save fails too.
    run = subprocess.run([tool, "bridge"], input="\n".join(calls) + "\n", env=env, capture_output=True, text=True,
                         preexec_fn=file_size_limit(0))
    expected = [
        {"recent_files": [], "last_opened": None},
        {},
        {"rejected": "the JSON nests deeper than 256 levels"},
        {"rejected": "there is no bridge operation 'load_main_html\\x00x'"},
        {"rejected": "save_config_file() takes a map, not a text"},
        {"ok": False, "settings": {}},  # the write failed: not kept
    ]
    lines = run.stdout.splitlines()
    ok = run.returncode == 0 and len(lines) == len(calls) and [json_or_text(line) for line in lines] == expected
    # The start's new settings file, begun after the broken one was moved aside, could not be written either.
    ok = ok and run.stderr.count("Error reading config: ") == 4 and run.stderr.count("Error saving config: ") == 2
    ok = ok and open(config["config_path"], encoding="utf-8").read() == "{broken"

    # With no settings file and none writable, the start's own line goes to
    # standard error as well.
    os.remove(config["config_path"])
    start = subprocess.run([tool, "bridge"], input='["get_app_version"]\n', env=env, capture_output=True, text=True,
                           preexec_fn=file_size_limit(0))
    ok = ok and start.stdout == '"1.0.6"\n' and start.stderr.count("Error saving config: ") == 1
    if not ok:
        print("start", "stdout:", start.stdout[:2000], "\nstderr:", start.stderr[:2000], sep="\n")
        print("hostile lines", "stdout:", run.stdout[:2000], "\nstderr:", run.stderr[:2000], sep="\n")
        return 1
    shutil.rmtree(root, ignore_errors=True)
    return settings_folder_in_the_way(tool)


def settings_folder_in_the_way(tool):
    """A plain file where the settings folder should be: the bridge answers
    every line (the start state says why the settings are not kept) and
    ends with code 0; `sf9-tool paths` says the same."""
    root = tempfile.mkdtemp(prefix="sf9-bridge-tool-")
    env = dict(os.environ, HOME=root, LOCALAPPDATA=root)
    config = json.loads(subprocess.run([tool, "paths"], env=env, capture_output=True, text=True, check=True).stdout)
    folder = config["config_dir"]
    shutil.rmtree(folder)
    with open(folder, "w", encoding="utf-8") as f:
        f.write("a file in the folder's place")
    calls = ['["get_init_state"]', '["set_setting", "paper", "a4"]', '["get_settings"]', '["list_recent"]']
    run = subprocess.run([tool, "bridge"], input="\n".join(calls) + "\n", env=env, capture_output=True, text=True)
    answers = [json_or_text(line) for line in run.stdout.splitlines()]
    ok = run.returncode == 0 and len(answers) == len(calls)
    init = answers[0] if ok else {}
    problem = init.get("settings_problem", "") if isinstance(init, dict) else ""
    ok = ok and init.get("open_home") is True and problem.startswith("Your settings cannot be kept")
    ok = ok and ('"%s"' % folder) in problem
    ok = ok and answers[1:] == [{"ok": False, "settings": {}}, {}, []]
    paths = subprocess.run([tool, "paths"], env=env, capture_output=True, text=True)
    told = json.loads(paths.stdout) if paths.returncode == 0 else {}
    ok = ok and told.get("config_dir") == folder and told.get("settings_problem") == problem
    ok = ok and open(folder, encoding="utf-8").read() == "a file in the folder's place"
    if not ok:
        print("settings folder in the way", "stdout:", run.stdout[:2000], "\nstderr:", run.stderr[:2000],
              "\npaths:", paths.returncode, paths.stderr, sep="\n")
        return 1
    shutil.rmtree(root, ignore_errors=True)
    return writes_past_a_file_size_limit(tool)


def file_size_limit(size):
    """What `ulimit -f` does, for a child: no file it writes grows past
    `size` bytes. (subprocess gives the child the system's default answer to
    the signal of a write past it, which ends the process.)"""
    return lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))


def writes_past_a_file_size_limit(tool):
    """A save larger than the limit answers with a sentence, the window goes
    on, the old document stays whole and no temporary file is left; an export
    fails the same way, with its code and no temporary file."""
    root = tempfile.mkdtemp(prefix="sf9-bridge-tool-")
    env = dict(os.environ, HOME=root, LOCALAPPDATA=root)
    docs = os.path.join(root, "docs")
    os.mkdir(docs)
    doc = os.path.join(docs, "A.psf9")
    small = json.dumps({"parvela_sf9": {"version": 1}, "section": {}})
    large = json.dumps({"parvela_sf9": {"version": 1}, "section": {"notes": os.urandom(96 * 1024).hex()}})
    first = subprocess.run([tool, "bridge"], input=json.dumps(["save_data_to_path", small, doc, None]) + "\n",
                           env=env, capture_output=True, text=True)
    ok = first.returncode == 0 and json.loads(first.stdout)["status"] == "success"
    kept = open(doc, "rb").read()
    calls = [json.dumps(["save_data_to_path", large, doc, None]), '["get_app_version"]']
    run = subprocess.run([tool, "bridge"], input="\n".join(calls) + "\n", env=env, capture_output=True, text=True,
                         preexec_fn=file_size_limit(64 * 1024))
    answers = [json_or_text(line) for line in run.stdout.splitlines()]
    ok = ok and run.returncode == 0 and len(answers) == 2 and answers[1] == "1.0.6"
    saved = answers[0] if answers and isinstance(answers[0], dict) else {}
    ok = ok and saved.get("status") == "error"
    ok = ok and saved.get("message", "").startswith("The file is too large for that disk")
    ok = ok and open(doc, "rb").read() == kept and sorted(os.listdir(docs)) == ["A.psf9"]

    out = os.path.join(docs, "grades.xlsx")
    with open(out, "wb") as f:
        f.write(b"the old workbook")
    payload = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "grade_workbook", "testdata",
                           "small.json")
    export = subprocess.run([tool, "export", payload, out], env=env, capture_output=True, text=True,
                            preexec_fn=file_size_limit(1024))
    ok = ok and export.returncode == 1 and "File too large" in export.stderr
    ok = ok and open(out, "rb").read() == b"the old workbook" and sorted(os.listdir(docs)) == ["A.psf9", "grades.xlsx"]
    if not ok:
        print("file-size limit", "save:", first.stdout[:2000], first.stderr[:2000], "bridge:", run.returncode,
              run.stdout[:2000], run.stderr[:2000], "export:", export.returncode, export.stderr[:2000],
              "folder:", os.listdir(docs), sep="\n")
        return 1
    shutil.rmtree(root, ignore_errors=True)
    return two_windows_at_once(tool)


def two_windows_at_once(tool):
    """Two windows each change a setting 200 times at once: every write is
    done, the file never reads as damaged, and no temporary file is left."""
    root = tempfile.mkdtemp(prefix="sf9-bridge-tool-")
    env = dict(os.environ, HOME=root, LOCALAPPDATA=root)
    rounds = 200
    windows = []
    for key in ("left", "right"):
        calls = "".join(json.dumps(["set_setting", key, n]) + "\n" + '["get_settings"]\n' for n in range(rounds))
        window = subprocess.Popen([tool, "bridge"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, env=env, text=True)
        windows.append((key, window, calls))
    # Both windows get all their lines before either is read, so they run at
    # once (the lines and the answers fit in the pipes).
    for _, window, calls in windows:
        window.stdin.write(calls)
        window.stdin.close()
    ok = True
    problems = []
    for key, window, _ in windows:
        out, err = window.stdout.read(), window.stderr.read()
        window.wait()
        answers = [json_or_text(line) for line in out.splitlines()]
        kept = [a for a in answers[0::2] if isinstance(a, dict) and a.get("ok") is True]
        read = [a for a in answers[1::2] if isinstance(a, dict)]
        # A damaged file is told on standard error.
        told = "Error reading config" in err or "Error saving config" in err
        if window.returncode != 0 or len(kept) != rounds or len(read) != rounds or told:
            ok = False
            problems.append((key, window.returncode, len(kept), len(read), err[:2000]))
    config = json.loads(subprocess.run([tool, "paths"], env=env, capture_output=True, text=True, check=True).stdout)
    settings = json.load(open(config["config_path"], encoding="utf-8"))["settings"]
    # Each window writes what it last read: which of two writes at one
    # moment comes last is theirs to settle, but both keys are there.
    ok = ok and sorted(settings) == ["left", "right"]
    ok = ok and sorted(os.listdir(os.path.dirname(config["config_path"]))) == ["config.json"]
    if not ok:
        print("two windows at once", problems, settings, os.listdir(os.path.dirname(config["config_path"])),
              sep="\n")
        return 1
    shutil.rmtree(root, ignore_errors=True)
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
