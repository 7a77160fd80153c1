#!/usr/bin/python3
"""Exports a payload with sf9-tool, reads the workbook back with an independent
reader and compares sheet names, cell values and merged ranges (and, through
openpyxl, frozen panes) with an expected description.

  read_back.py --reader openpyxl|libreoffice --tool SF9_TOOL --payload P.json
               --expected E.json --workdir DIR

The expected file maps "sheets" to the sheet names in order and each sheet name
to {"rows": [[cell, ...], ...], "merges": [...], "freeze": "C6"}; trailing
empty cells and rows are left out. Exits 0 when everything matches, 1 on a
mismatch, 77 (a skipped test for CTest) when the reader is not installed.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

SKIP = 77


def trim(rows):
    rows = [list(r) for r in rows]
    for r in rows:
        while r and r[-1] in (None, ""):
            r.pop()
    while rows and not rows[-1]:
        rows.pop()
    return rows


# The format's escape of a character in cell text ("_x0041_" is "A"): a
# spreadsheet program shows the character, while openpyxl hands the text of an
# inline string back as stored.
ESCAPE = re.compile("_x([0-9A-Fa-f]{4})_")


def shown(value):
    return ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), value) if isinstance(value, str) else value


def read_openpyxl(path):
    try:
        import openpyxl
    except ImportError:
        print("openpyxl is not installed")
        sys.exit(SKIP)
    wb = openpyxl.load_workbook(path)
    book = {"sheets": wb.sheetnames}
    for ws in wb.worksheets:
        book[ws.title] = {
            "rows": trim([shown(v) for v in row] for row in ws.iter_rows(values_only=True)),
            "merges": [str(r) for r in ws.merged_cells.ranges],
            "freeze": ws.freeze_panes,
        }
    return book


NS = {
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
}


def q(prefix, name):
    return "{%s}%s" % (NS[prefix], name)


def paragraph_text(p):
    out = [p.text or ""]
    for child in p:
        if child.tag == q("text", "s"):
            out.append(" " * int(child.get(q("text", "c"), "1")))
        elif child.tag == q("text", "tab"):
            out.append("\t")
        elif child.tag == q("text", "line-break"):
            out.append("\n")
        else:
            out.append(paragraph_text(child))
        out.append(child.tail or "")
    return "".join(out)


def cell_value(cell):
    kind = cell.get(q("office", "value-type"))
    if kind in ("float", "percentage", "currency"):
        number = float(cell.get(q("office", "value")))
        return int(number) if number.is_integer() else number
    if kind is None:
        return None
    return "\n".join(paragraph_text(p) for p in cell.findall(q("text", "p")))


def column_letters(n):
    letters = ""
    n += 1
    while n:
        n, r = divmod(n - 1, 26)
        letters = chr(65 + r) + letters
    return letters


# LibreOffice writes the unused rest of a sheet as one cell or row repeated
# up to the last column or row.
EMPTY_TAIL = 1000


def read_libreoffice(path, workdir):
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    if not soffice:
        print("LibreOffice is not installed")
        sys.exit(SKIP)
    profile = os.path.join(workdir, "lo-profile")
    # Flat ODF is plain XML: values, sheet names and spans in one file.
    subprocess.run(
        [soffice, "-env:UserInstallation=file://" + profile, "--headless", "--convert-to", "fods",
         "--outdir", workdir, path],
        check=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=180)
    fods = os.path.join(workdir, os.path.splitext(os.path.basename(path))[0] + ".fods")
    root = ET.parse(fods).getroot()
    book = {"sheets": []}
    for table in root.iter(q("table", "table")):
        name = table.get(q("table", "name"))
        book["sheets"].append(name)
        rows, merges = [], []
        for row in table.iter(q("table", "table-row")):
            cells = []
            for cell in row:
                if cell.tag not in (q("table", "table-cell"), q("table", "covered-table-cell")):
                    continue
                repeat = int(cell.get(q("table", "number-columns-repeated"), "1"))
                value = cell_value(cell) if cell.tag == q("table", "table-cell") else None
                cols = int(cell.get(q("table", "number-columns-spanned"), "1"))
                span_rows = int(cell.get(q("table", "number-rows-spanned"), "1"))
                if cols > 1 or span_rows > 1:
                    r0, c0 = len(rows), len(cells)
                    merges.append("%s%d:%s%d" % (column_letters(c0), r0 + 1, column_letters(c0 + cols - 1), r0 + span_rows))
                if value is None and repeat > EMPTY_TAIL:
                    continue  # the empty rest of the row, up to the last column
                cells.extend([value] * repeat)
            repeat = int(row.get(q("table", "number-rows-repeated"), "1"))
            if repeat > EMPTY_TAIL and all(c is None for c in cells):
                continue  # the empty rows down to the last row of the sheet
            rows.extend([cells] * repeat)
        book[name] = {"rows": trim(rows), "merges": merges}
    return book


def as_double(v):
    if v == "":
        return None
    if isinstance(v, (int, float)) and not isinstance(v, bool):
        return float(v)
    return v


def compare(expected, actual, reader):
    problems = []
    if actual["sheets"] != expected["sheets"]:
        problems.append("sheets: expected %r, read %r" % (expected["sheets"], actual["sheets"]))
    for name in expected["sheets"]:
        want, got = expected[name], actual.get(name)
        if got is None:
            continue
        if reader == "libreoffice":
            # LibreOffice holds every number as a double, so compare numbers as doubles.
            want_rows = [[as_double(v) for v in r] for r in want["rows"]]
            got_rows = [[as_double(v) for v in r] for r in got["rows"]]
        else:
            want_rows, got_rows = want["rows"], got["rows"]
        for i in range(max(len(want_rows), len(got_rows))):
            w = want_rows[i] if i < len(want_rows) else None
            g = got_rows[i] if i < len(got_rows) else None
            if w != g:
                problems.append("%s row %d: expected %r, read %r" % (name, i + 1, w, g))
        if sorted(got["merges"]) != sorted(want["merges"]):
            problems.append("%s merges: expected %r, read %r" % (name, want["merges"], got["merges"]))
        if reader == "openpyxl" and got["freeze"] != want["freeze"]:
            problems.append("%s frozen pane: expected %r, read %r" % (name, want["freeze"], got["freeze"]))
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--reader", choices=["openpyxl", "libreoffice"], required=True)
    parser.add_argument("--tool", required=True)
    parser.add_argument("--payload", required=True)
    parser.add_argument("--expected", required=True)
    parser.add_argument("--workdir", required=True)
    args = parser.parse_args()

    shutil.rmtree(args.workdir, ignore_errors=True)
    os.makedirs(args.workdir)
    xlsx = os.path.join(args.workdir, "export.xlsx")
    subprocess.run([args.tool, "export", args.payload, xlsx], check=True)
    with open(args.expected, encoding="utf-8") as f:
        expected = json.load(f)
    if args.reader == "openpyxl":
        actual = read_openpyxl(xlsx)
    else:
        actual = read_libreoffice(xlsx, args.workdir)
    problems = compare(expected, actual, args.reader)
    for p in problems:
        print(p)
    if problems:
        return 1
    print("%s read %d sheets as expected" % (args.reader, len(expected["sheets"])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
