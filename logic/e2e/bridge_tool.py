#!/usr/bin/env python3
"""Black-box check of `sf9-tool bridge`: one JSON array per line in, one JSON
line out, failures as {"rejected": ...}, every lock released at the end.

A second run keeps standard output for the answers alone while the core
prints about a settings file it can neither read nor write, and refuses
hostile lines (deep nesting, a NUL in the name, a settings file that is not
a map) with their full texts. A third has a file where the settings folder
should be.

usage: bridge_tool.py <sf9-tool>"""
import json
import os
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
        {"ok": False, "message": "That is not a spreadsheet. Choose the .xls or .xlsx register that LIS gave you."},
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
    os.mkdir(config["config_path"] + ".tmp")  # every save fails too
    deep = 50000
    calls = [
        '["read_config"]',
        '["get_settings"]',
        '["get_settings",' + "[" * deep + "]" * deep + "]",
        '["load_main_html\\u0000x"]',
        '["save_config_file", "hello"]',
        '["set_setting", "paper", "a4"]',
    ]
    run = subprocess.run([tool, "bridge"], input="\n".join(calls) + "\n", env=env, capture_output=True, text=True)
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
    start = subprocess.run([tool, "bridge"], input='["get_app_version"]\n', env=env, capture_output=True, text=True)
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
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
