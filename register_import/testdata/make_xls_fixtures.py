#!/usr/bin/python3
"""Writes the .xls fixtures of the register import's legacy reader, with the
grid each one must give beside it as JSON.

Run with Debian's Python (python3-xlwt, python3-openpyxl); the formula
fixture also needs LibreOffice (libreoffice-calc-nogui), because only a real
spreadsheet program stores the results of formulas. The generated files are
committed, so the tests need none of these tools.

JSON: {"sheet": name, "sheets": count, "date_mode": 0|1,
       "cells": [[row (1-based), column (0-based), text, type], ...]}
in grid order; type is the reader's cell type code (1 text, 2 number,
3 date, 4 boolean, 5 error).
"""
import datetime
import json
import os
import shutil
import subprocess
import sys
import tempfile

import openpyxl
import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))
TEXT, NUMBER, DATE, BOOLEAN, ERROR = 1, 2, 3, 4, 5


class Fixture:
    def __init__(self, name):
        self.name = name
        self.cells = {}  # (row, col) -> (text, type); rows 1-based

    def expect(self, row, col, text, kind):
        self.cells[(row, col)] = (text, kind)

    def save(self, sheet, sheets, date_mode):
        cells = [[r, c, t, k] for (r, c), (t, k) in sorted(self.cells.items())]
        with open(os.path.join(HERE, self.name + ".json"), "w", encoding="utf-8") as f:
            json.dump({"sheet": sheet, "sheets": sheets, "date_mode": date_mode, "cells": cells},
                      f, ensure_ascii=False, indent=1)
            f.write("\n")


def basic():
    """Numbers, texts, shared strings, dates, booleans, strings crossing CONTINUE."""
    fx = Fixture("xls_basic")
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Learners Ñ")
    wb.add_sheet("Second")
    iso = xlwt.easyxf(num_format_str="YYYY-MM-DD")
    builtin_date = xlwt.easyxf(num_format_str="M/D/YY")            # built-in format 14
    builtin_time = xlwt.easyxf(num_format_str="h:mm:ss")           # built-in format 21
    long_date = xlwt.easyxf(num_format_str='[$-409]mmmm d, yyyy;@')
    percent = xlwt.easyxf(num_format_str="0.00%")
    red = xlwt.easyxf(num_format_str='[Red]0.00')
    quoted = xlwt.easyxf(num_format_str='"day "0')

    def put(r, c, value, text, kind, style=None):
        if style is None:
            ws.write(r - 1, c, value)
        else:
            ws.write(r - 1, c, value, style)
        if text is not None:
            fx.expect(r, c, text, kind)

    put(1, 0, "SCHOOL FORM 1", "SCHOOL FORM 1", TEXT)
    put(1, 3, "  padded text  ", "padded text", TEXT)
    put(2, 0, 42.0, "42", NUMBER)
    put(2, 1, 0.5, "0.5", NUMBER)
    put(2, 2, 12.5, "12.5", NUMBER)
    put(2, 3, 1e-05, "1e-05", NUMBER)
    put(2, 4, 123456789012, "123456789012", NUMBER)
    put(2, 5, -3, "-3", NUMBER)
    put(2, 6, 1e20, "100000000000000000000", NUMBER)
    put(2, 7, 7.25, "7.25", NUMBER, percent)
    put(2, 8, 3.0, "3", NUMBER, red)
    put(2, 9, 9.0, "9", NUMBER, quoted)
    put(3, 0, datetime.date(2010, 3, 4), "2010-03-04", DATE, iso)
    put(3, 1, datetime.datetime(2010, 3, 4, 18, 0), "2010-03-04", DATE, builtin_date)
    put(3, 2, datetime.time(13, 30), "", DATE, builtin_time)
    put(3, 3, 30, "30.0", DATE, iso)
    put(3, 4, 30.25, "30.25", DATE, iso)
    put(3, 5, 61, "1900-03-01", DATE, iso)
    put(3, 6, 60, "60.0", DATE, iso)
    put(3, 7, 0, "", DATE, iso)
    put(3, 8, -1, "-1.0", DATE, iso)
    put(3, 9, datetime.date(2000, 2, 29), "2000-02-29", DATE, long_date)
    put(4, 0, "   ", "", TEXT)          # only white space: present, empty
    put(4, 1, "", None, None)           # written as a blank: absent
    put(4, 2, True, "TRUE", BOOLEAN)
    put(4, 3, False, "FALSE", BOOLEAN)
    put(4, 4, "SCHOOL FORM 1", "SCHOOL FORM 1", TEXT)  # the same shared string again
    put(4, 5, "Dela Cruz, Juan", "Dela Cruz, Juan", TEXT)
    put(4, 6, "Niño, José", "Niño, José", TEXT)
    put(4, 7, "Ελληνικά 日本語", "Ελληνικά 日本語", TEXT)
    # Strings long enough that the shared string table runs over several
    # CONTINUE records and some strings are cut across them.
    for i in range(3):
        latin = ("%d-Ñandú " % i) * 400
        put(10 + i, 0, latin, latin.strip(), TEXT)
        wide = ("%d-日本 " % i) * 500
        put(10 + i, 1, wide, wide.strip(), TEXT)
    put(30, 255, "last column", "last column", TEXT)
    wb.save(os.path.join(HERE, "xls_basic.xls"))
    fx.save("Learners Ñ", 2, 0)


def mode1904():
    fx = Fixture("xls_1904")
    wb = xlwt.Workbook(encoding="utf-8")
    wb.dates_1904 = True
    ws = wb.add_sheet("SF1")
    iso = xlwt.easyxf(num_format_str="YYYY-MM-DD")
    ws.write(0, 0, datetime.date(2010, 3, 4), iso)
    fx.expect(1, 0, "2010-03-04", DATE)
    ws.write(0, 1, 30, iso)   # 31 January 1904: no ambiguity in this mode
    fx.expect(1, 1, "1904-01-31", DATE)
    ws.write(0, 2, 0.75, iso)
    fx.expect(1, 2, "", DATE)
    ws.write(1, 0, 5)
    fx.expect(2, 0, "5", NUMBER)
    wb.save(os.path.join(HERE, "xls_1904.xls"))
    fx.save("SF1", 1, 1)


def hidden_first():
    fx = Fixture("xls_hidden_first")
    wb = xlwt.Workbook(encoding="utf-8")
    hidden = wb.add_sheet("Hidden")
    hidden.visibility = 1
    hidden.write(0, 0, "in the hidden sheet")
    fx.expect(1, 0, "in the hidden sheet", TEXT)
    wb.add_sheet("Visible").write(0, 0, "visible")
    wb.active_sheet = 1
    wb.save(os.path.join(HERE, "xls_hidden_first.xls"))
    fx.save("Hidden", 2, 0)


def formulas():
    """Formula results as a spreadsheet program stores them (LibreOffice)."""
    soffice = shutil.which("soffice")
    if soffice is None:
        print("soffice not found: xls_formulas.xls left as it is", file=sys.stderr)
        return
    fx = Fixture("xls_formulas")
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Formulas"
    rows = [
        ("=1+1", "2", NUMBER),
        ("=10/4", "2.5", NUMBER),
        ('="abc"&"def"', "abcdef", TEXT),
        ('=REPT("long ",2000)', ("long " * 2000).strip(), TEXT),
        ("=1=1", "TRUE", BOOLEAN),
        ("=1/0", "#DIV/0!", ERROR),
        ('=NA()', "#N/A", ERROR),
        ('=""', None, TEXT),
        ("=DATE(2010,3,4)", "2010-03-04", DATE),
        ('="  spaced  "', "spaced", TEXT),
    ]
    for i, (formula, text, kind) in enumerate(rows, start=1):
        ws.cell(row=i, column=1, value=formula)
        if kind == DATE:
            ws.cell(row=i, column=1).number_format = "yyyy-mm-dd"
        if text is not None:
            fx.expect(i, 0, text, kind)
    # Plain values too: LibreOffice stores small whole numbers as RK and MULRK.
    for c in range(5):
        ws.cell(row=12, column=c + 1, value=c + 1)
        fx.expect(12, c, str(c + 1), NUMBER)
    ws.cell(row=13, column=1, value=0.1)
    fx.expect(13, 0, "0.1", NUMBER)
    ws.cell(row=13, column=2, value=-2.75)
    fx.expect(13, 1, "-2.75", NUMBER)
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "xls_formulas.xlsx")
        wb.save(src)
        profile = "file://" + os.path.join(tmp, "profile")
        subprocess.run([soffice, "-env:UserInstallation=" + profile, "--headless", "--convert-to", "xls",
                        "--outdir", tmp, src], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.copy(os.path.join(tmp, "xls_formulas.xls"), os.path.join(HERE, "xls_formulas.xls"))
    fx.save("Formulas", 1, 0)


if __name__ == "__main__":
    basic()
    mode1904()
    hidden_first()
    formulas()
