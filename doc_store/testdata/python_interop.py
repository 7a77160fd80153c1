"""Files written by sf9-tool open with python3-cryptography, and files written
by python3-cryptography open with sf9-tool, under the build's document key.

usage: python_interop.py <sf9-tool> <generated keys/document_key.h> <work folder>
"""
import os
import re
import shutil
import subprocess
import sys

from cryptography.fernet import Fernet, InvalidToken

SIG = b"\x89PSF9\r\n\x1a\n"
TEXTS = [
    "",
    "{}",
    '{"parvela_sf9": 1, "class": {"section": "Rizal"}}',
    "Juan dela Cruz \u2014 Se\u00f1or \U0001F600\n" * 50,
    "x" * 15,
    "y" * 16,
    "z" * 4099,
]


def document_key(header):
    with open(header, encoding="ascii") as f:
        pieces = dict(re.findall(r'#define SF9_DOCUMENT_KEY_PIECE_(\d) "([^"]*)"', f.read()))
    return (pieces["1"] + pieces["2"] + pieces["3"]).encode("ascii")


def expected_size(n):
    return 10 + 4 * -(-(73 + 16 * (n // 16)) // 3)


def main():
    tool, header, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    fernet = Fernet(document_key(header))
    failures = 0
    for i, text in enumerate(TEXTS):
        data = text.encode("utf-8")
        src = os.path.join(work, f"text{i}.txt")
        with open(src, "wb") as f:
            f.write(data)

        # Written here, read there.
        ours = os.path.join(work, f"ours{i}.psf9")
        subprocess.run([tool, "doc", "write", src, ours], check=True)
        with open(ours, "rb") as f:
            raw = f.read()
        try:
            ok = (raw[:9] == SIG and raw[9] == 1 and len(raw) == expected_size(len(data))
                  and fernet.decrypt(raw[10:]) == data)
        except InvalidToken:
            ok = False
        if not ok:
            print(f"text {i}: sf9-tool's file does not open in python3-cryptography")
            failures += 1

        # Written there, read here.
        theirs = os.path.join(work, f"theirs{i}.psf9")
        with open(theirs, "wb") as f:
            f.write(SIG + b"\x01" + fernet.encrypt(data))
        out = subprocess.run([tool, "doc", "read", theirs], capture_output=True).stdout
        if out != b"native\n" + data:
            print(f"text {i}: python3-cryptography's file reads as {out[:80]!r}")
            failures += 1

    # A token under another key is refused with the store's sentence.
    stranger = os.path.join(work, "stranger.psf9")
    with open(stranger, "wb") as f:
        f.write(SIG + b"\x01" + Fernet(Fernet.generate_key()).encrypt(b"{}"))
    refused = subprocess.run([tool, "doc", "read", stranger], capture_output=True)
    sentence = (b"This report card file could not be opened. It may have been edited outside the app, "
                b"or saved by a different version.\n")
    if refused.returncode != 1 or refused.stdout != sentence:
        print(f"a file under another key gave {refused.returncode}: {refused.stdout!r}")
        failures += 1

    shutil.rmtree(work, ignore_errors=True)
    print("ok" if failures == 0 else f"{failures} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
