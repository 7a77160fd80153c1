"""What the window tests share: a named check that is printed and counted,
waiting for something to become true, and a private copy of the application."""
import os
import shutil
import tempfile
import time

failures = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def wait_until(predicate, seconds, step=0.1):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return None


def lay_out_app(out, page, prefix):
    """A private copy of the built application whose page is `page`, with its
    own HOME and LOCALAPPDATA: (root folder, environment, application folder)."""
    root = tempfile.mkdtemp(prefix=prefix)
    env = dict(os.environ, HOME=root, LOCALAPPDATA=root, GSETTINGS_BACKEND="memory", NO_AT_BRIDGE="1")
    app = os.path.join(root, "app")
    os.mkdir(app)
    for name in os.listdir(out):
        if name == "parvela-sf9" or name.endswith(".so"):
            shutil.copy2(os.path.join(out, name), app)
    shutil.copy(page, os.path.join(app, "ui2.production.html"))
    return root, env, app
