#!/usr/bin/python3
"""Builds the register fixtures of the register import's tests.

Run with Debian's Python (python3-openpyxl) and LibreOffice on the PATH:

    /usr/bin/python3 register_import/testdata/make_fixtures.py

openpyxl writes each register as a draft with formulas; LibreOffice (headless)
opens the draft, computes the formulas and saves it as .xlsx, .xlsm and .xls,
the way a spreadsheet program would hand it on. Beside every fixture goes
<fixture>.json, the result that reading it must give, taken from the tables
below. The outputs are committed, so the tests need neither converter.
"""

import datetime
import json
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

import openpyxl
from openpyxl.styles import Alignment

HERE = os.path.dirname(os.path.abspath(__file__))
FUZZ = os.path.join(os.path.dirname(HERE), "fuzz_corpus")

# The day the age formulas count to (first Friday of June 2024).
AGE_DAY = datetime.date(2024, 6, 7)
FORMULA = object()  # the age is the formula's result


def excel_serial(day):
    return (day - datetime.date(1899, 12, 30)).days


def years_between(born, day):
    return day.year - born.year - ((day.month, day.day) < (born.month, born.day))


class Learner:
    """One learner row: what the register holds and what reading it gives.

    name, lrn, sex: the cell contents as written (None leaves the cell empty).
    birth: a datetime.date (a date cell), a text, or None.
    age: FORMULA, a text, a number or None.
    want_*: the cleaned values the reader must answer, where they differ from
    the written ones.
    """

    def __init__(self, name, lrn=None, sex=None, birth=None, age=FORMULA,
                 want_name=None, want_lrn=None, want_sex=None):
        self.name, self.lrn, self.sex, self.birth, self.age = name, lrn, sex, birth, age
        self.want_name = want_name if want_name is not None else name
        self.want_lrn = want_lrn if want_lrn is not None else (str(lrn) if lrn is not None else "")
        self.want_sex = want_sex

    def birth_text(self, fmt):
        if isinstance(self.birth, datetime.date):
            # .xlsx keeps a date as its day number; the .xls reader converts it.
            return str(excel_serial(self.birth)) if fmt != "xls" else self.birth.isoformat()
        return self.birth or ""

    def age_text(self):
        if self.age is FORMULA:
            return str(years_between(self.birth, AGE_DAY))
        if self.age is None:
            return ""
        return "".join(c for c in str(self.age) if c.isdigit() and c.isascii())


class Junk:
    """A row in a block that is no learner."""

    def __init__(self, name, other=None):
        self.name, self.other = name, other


SURNAMES = ["BAUTISTA", "VILLANUEVA", "MENDOZA", "CASTILLO", "AQUINO", "NAVARRO",
            "SALAZAR", "PASCUAL", "DOMINGO", "FERRER", "MERCADO", "SORIANO",
            "TOLENTINO", "VALDEZ", "ESPINOSA", "GONZAGA", "LACSON", "MAGSAYSAY"]
BOYS = ["JOSE", "MIGUEL", "PAOLO", "RAFAEL", "ANDRES", "CARLO", "EMILIO", "LUIS"]
GIRLS = ["MARIA", "ANA", "LUZ", "ROSARIO", "ISABEL", "CARMEN", "TERESA", "LIZA"]


def generated(count, given, first_lrn, first_birth, sex):
    out = []
    for i in range(count):
        name = f"{SURNAMES[i % len(SURNAMES)]}, {given[i % len(given)]} {chr(65 + i % 26)}."
        birth = first_birth + datetime.timedelta(days=37 * i)
        out.append(Learner(name, lrn=first_lrn + i, sex=sex, birth=birth))
    return out


def sf1_blocks():
    boys = [
        Learner("  DELA   CRUZ,  JUAN  PEDRO ", lrn="1234-5678-9012-34", sex="M",
                birth=datetime.date(2014, 3, 4), want_name="DELA CRUZ, JUAN PEDRO",
                want_lrn="123456789012"),
        Learner("Ñoño, Carlos", lrn="123 456", sex="M", birth=datetime.date(2013, 11, 30),
                want_lrn="123456"),
        Learner("SANTOS,\u00a0MIGUEL", lrn=123456789012, sex="M", birth=datetime.date(2014, 1, 15),
                want_name="SANTOS, MIGUEL"),
        Learner("REYES,\nANDRES\tB.", lrn="LRN: 108765432109", sex="f", birth="03/04/2012",
                age="12 yrs", want_name="REYES, ANDRES B.", want_lrn="108765432109", want_sex="F"),
        Learner("O'Brien-Santos, Enrique", lrn=108765432110, sex="Female",
                birth=datetime.date(2014, 6, 7), want_sex="F"),
        Learner("Peña, José Ñ.", lrn=108765432111, sex=None, birth=None, age=None),
    ]
    boys += generated(24, BOYS, 108800000001, datetime.date(2013, 8, 1), "M")
    boys.insert(3, Junk(None, other="moved out"))   # a row with nothing in the name column
    boys.insert(8, Junk("12345"))
    boys.insert(12, Junk("-"))
    girls = [
        Learner("dela Rosa, maria clara", lrn=108765432200, sex="F", birth=datetime.date(2014, 2, 28)),
        Learner("ABAD, ROSA", lrn=108765432201, sex="M", birth=datetime.date(2013, 12, 25),
                want_sex="M"),
        Learner("LIM, Mei", lrn=108765432202, sex="", birth="2014-05-05", age=10),
    ]
    girls += generated(27, GIRLS, 108900000001, datetime.date(2013, 9, 2), "F")
    girls.insert(5, Junk("A."))
    girls.insert(9, Junk("Ñ."))
    return boys, girls


def write_sf1(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "SF1"
    wrap = Alignment(wrap_text=True)
    ws["A1"] = "School Form 1 (SF 1) School Register"
    ws["A2"] = "(This replaces Form 1, Master List & STS Form 2-Family Background and Profile)"
    ws["A3"], ws["C3"], ws["E3"], ws["F3"], ws["H3"], ws["J3"] = (
        "School ID", 301234, "Region", "Region IV-A", "Division", "Batangas")
    ws["A4"], ws["C4"], ws["H4"], ws["J4"], ws["L4"], ws["N4"] = (
        "School Name", "San Isidro Elementary School", "District", "Rosario East",
        "School Year", "2024 - 2025")
    ws["A5"], ws["C5"], ws["E5"], ws["F5"] = "Grade Level", "Grade 4", "Section", "Sampaguita"
    captions = {"A6": "LRN", "C6": "NAME\n(Last Name, First Name, Middle Name)",
                "F6": "Sex\n(M/F)", "G6": "BIRTH DATE\n(mm/dd/yyyy)",
                "I6": "AGE as of 1st Friday of June", "K6": "MOTHER TONGUE",
                "L6": "IP\n(Ethnic Group)", "M6": "RELIGION", "N6": "ADDRESS",
                "P6": "PARENTS", "R6": "GUARDIAN\n(If not Parent)", "T6": "Contact Number",
                "U6": "REMARKS",
                # Row 7 holds the sub-captions; the guardian's "Name" comes after
                # the learner's NAME caption and must not take its place.
                "N7": "House #/ Street/ Sitio/ Purok", "O7": "Barangay",
                "P7": "Father's Name (Last Name, First Name, Middle Name)",
                "Q7": "Mother's Maiden Name (Last Name, First Name, Middle Name)",
                "R7": "Name", "S7": "Relationship"}
    for ref, text in captions.items():
        ws[ref] = text
        ws[ref].alignment = wrap

    boys, girls = sf1_blocks()
    row = 8
    want = []

    def put(item, block_sex):
        nonlocal row
        if isinstance(item, Junk):
            if item.name is not None:
                ws.cell(row, 3, item.name)
            if item.other:
                ws.cell(row, 21, item.other)
            row += 1
            return
        if item.lrn is not None:
            ws.cell(row, 1, item.lrn)
        ws.cell(row, 3, item.name)
        if item.sex is not None:
            ws.cell(row, 6, item.sex)
        if isinstance(item.birth, datetime.date):
            ws.cell(row, 7, item.birth).number_format = "mm/dd/yyyy"
        elif item.birth is not None:
            ws.cell(row, 7, item.birth)
        if item.age is FORMULA:
            ws.cell(row, 9, f'=DATEDIF(G{row},DATE(2024,6,7),"y")')
        elif item.age is not None:
            ws.cell(row, 9, item.age)
        ws.cell(row, 11, "Tagalog")
        ws.cell(row, 13, "Catholic")
        want.append((row, item, item.want_sex or block_sex))
        row += 1

    for item in boys:
        put(item, "M")
    ws.cell(row, 3, "<=== TOTAL MALE ===>")
    ws.cell(row, 6, f"=COUNTIF(F8:F{row - 1},\"M\")")
    row += 1
    for item in girls:
        put(item, "F")
    ws.cell(row, 3, "<=== TOTAL FEMALE ===>")
    row += 1
    ws.cell(row, 3, "<=== COMBINED ===>")
    row += 2
    # Below the list: never read.
    ws.cell(row, 3, "Prepared by:")
    ws.cell(row + 1, 3, "GARCIA, LORNA S.")
    wb.save(path)

    header = {"school_id": "301234", "region": "Region IV-A", "division": "Batangas",
              "district": "Rosario East", "name": "San Isidro Elementary School",
              "school_year": "2024 - 2025", "grade": "Grade 4", "section": "Sampaguita"}
    columns = {"lrn": "A", "name": "C", "sex": "F", "birth": "G", "age": "I"}

    def expected(fmt):
        return {"ok": True, "sheet": "SF1", "form": "sf1", "header": header,
                "learners": [{"row": r, "name": it.want_name, "sex": sex, "lrn": it.want_lrn,
                              "age": it.age_text(), "birth": it.birth_text(fmt)}
                             for r, it, sex in want],
                "columns": columns}
    return expected


def write_sf2(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "June"
    ws["A1"] = "School Form 2 (SF2) Daily Attendance Report of Learners"
    ws["A2"] = "(This replaces Form 1, Form 2 & STS Form 4 - Absenteeism and Dropout Profile)"
    ws["C3"], ws["E3"], ws["G3"], ws["I3"], ws["K3"], ws["N3"] = (
        "School ID", 305678, "School Year", "2024 - 2025", "Report for the Month of", "June")
    ws["C4"], ws["E4"], ws["K4"], ws["M4"], ws["O4"], ws["Q4"] = (
        "Name of School", "Santa Rosa National High School", "Grade Level", "Grade 8",
        "Section", "Rizal")
    ws["A6"] = "No."
    ws["C6"] = "LEARNER'S NAME\n(Last Name, First Name, Middle Name)"
    days = [d for d in range(3, 29) if datetime.date(2024, 6, d).weekday() < 5]
    for i, d in enumerate(days):
        ws.cell(6, 4 + i, d)
        ws.cell(7, 4 + i, "M T W TH F".split()[datetime.date(2024, 6, d).weekday()])
    total_col = 4 + len(days)
    ws.cell(6, total_col, "Total for the Month")
    ws.cell(7, total_col, "ABSENT")
    ws.cell(7, total_col + 1, "TARDY")
    ws.cell(6, total_col + 2, "REMARKS (If DROPPED OUT, state reason, please refer to legend number 2.)")

    boys = ["ALCANTARA, BENJIE R.", "BERNARDO,   KEVIN", "CRUZ, Mark Anthony", "DIZON, Paolo",
            "ESTRADA, Rico", "FAJARDO, Sam", "GATCHALIAN,\u3000Tomas", "HERNANDEZ, Ulysses"]
    girls = ["IBARRA, Vina", "JAVIER, Wendy", "LAUREL, Xandra", "MACARAEG, Yna",
             "NEPOMUCENO, Zara", "OCAMPO, Abby", "PADILLA, Bea", "QUIMPO, Cielo", "ROXAS, Dina"]
    row = 8
    want = []
    for block, names, sex in (("MALE", boys, "M"), ("FEMALE", girls, "F")):
        for i, name in enumerate(names):
            ws.cell(row, 1, i + 1)
            ws.cell(row, 3, name)
            absent = 0
            for j in range(len(days)):
                if (row + j) % 7 == 0:
                    ws.cell(row, 4 + j, "x")
                    absent += 1
            ws.cell(row, total_col, absent)
            want.append({"row": row, "name": " ".join(name.split()), "sex": sex,
                         "lrn": "", "age": "", "birth": ""})
            row += 1
        ws.cell(row, 3, f"<=== {block} | TOTAL Per Day ===>")
        row += 1
    ws.cell(row, 3, "Combined TOTAL PER DAY")
    # A second month: the reader takes the first sheet only.
    other = wb.create_sheet("July")
    other["A1"] = "School Form 2 (SF2) Daily Attendance Report of Learners"
    other["C8"] = "SOMEONE, ELSE"
    wb.save(path)

    header = {"school_id": "305678", "region": "", "division": "", "district": "",
              "name": "Santa Rosa National High School", "school_year": "2024 - 2025",
              "grade": "Grade 8", "section": "Rizal"}

    def expected(fmt):
        return {"ok": True, "sheet": "June", "form": "sf2", "header": header,
                "learners": want, "columns": {"name": "C"}}
    return expected


def convert(draft, fmt, filt, outdir):
    subprocess.run(["soffice", "--headless", "--convert-to", f"{fmt}:{filt}", "--outdir", outdir, draft],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
    return os.path.join(outdir, os.path.splitext(os.path.basename(draft))[0] + "." + fmt)


FILTERS = {"xlsx": "Calc MS Excel 2007 XML", "xlsm": "Calc MS Excel 2007 VBA XML", "xls": "MS Excel 97"}


def fuzz_seeds():
    """Small seeds for the fuzzers: a package with every kind of cell, and the
    same three parts for the parts fuzzer."""
    ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    strings = (f'<sst xmlns="{ns}"><si><t>LRN</t></si><si><r><t>NAME</t></r><r><t> (Last)</t></r>'
               f'<rPh><t>ph</t></rPh></si><si><t>TOTAL MALE</t></si>'
               f'<si><t>1234_x0000_56789012</t></si><si><t xml:space="preserve"> _x005F_x0041__xD83D__xDE00_Female </t></si>'
               f'<si><t xml:space="preserve">      </t></si></sst>')
    workbook = f'<workbook xmlns="{ns}"><sheets><sheet name="SF1"/></sheets></workbook>'
    sheet = (f'<worksheet xmlns="{ns}"><sheetData>'
             f'<row r="1"><c r="A1" t="inlineStr"><is><t>School Form 1 (SF 1)</t></is></c></row>'
             f'<row r="3"><c r="A3" t="inlineStr"><is><t>School ID</t></is></c><c r="C3"><v>301234</v></c>'
             f'<c r="E3" t="inlineStr"><is><t>Division</t></is></c></row>'
             f'<row r="6"><c r="A6" t="s"><v>0</v></c><c r="C6" t="s"><v>1</v></c></row>'
             f'<row r="7"><c r="A7"><v>1.23456789012E11</v></c><c r="C7" t="str"><v>CRUZ, JUAN</v></c>'
             f'<c r="J7"><f>1+1</f><v>12.0</v></c></row>'
             f'<row r="8"><c r="A8" t="s"><v>3</v></c><c r="C8" t="inlineStr"><is><t>CRUZ,_x000D_ANA</t></is></c>'
             f'<c r="G8" t="s"><v>4</v></c><c r="H8" t="s"><v>5</v></c><c r="I8" t="s"><v>5</v></c></row>'
             f'<row r="9"><c r="C9" t="s"><v>2</v></c></row></sheetData></worksheet>')
    os.makedirs(os.path.join(FUZZ, "register_import_xlsx_fuzz"), exist_ok=True)
    os.makedirs(os.path.join(FUZZ, "register_import_parts_fuzz"), exist_ok=True)
    with zipfile.ZipFile(os.path.join(FUZZ, "register_import_xlsx_fuzz", "seed.xlsx"), "w",
                         zipfile.ZIP_STORED) as z:
        for name, data in (("xl/sharedStrings.xml", strings), ("xl/workbook.xml", workbook),
                           ("xl/worksheets/sheet1.xml", sheet)):
            z.writestr(zipfile.ZipInfo(name, date_time=(2024, 6, 7, 0, 0, 0)), data)
    with open(os.path.join(FUZZ, "register_import_parts_fuzz", "seed.txt"), "w") as f:
        f.write(strings + "%%%" + workbook + "%%%" + sheet)


def main():
    if not shutil.which("soffice"):
        sys.exit("LibreOffice (soffice) is needed to make the fixtures")
    with tempfile.TemporaryDirectory() as tmp:
        for stem, writer in (("sf1", write_sf1), ("sf2", write_sf2)):
            draft = os.path.join(tmp, stem + ".xlsx")
            expected = writer(draft)
            for fmt, filt in FILTERS.items():
                outdir = os.path.join(tmp, fmt)
                os.makedirs(outdir, exist_ok=True)
                made = convert(draft, fmt, filt, outdir)
                target = os.path.join(HERE, f"{stem}.{fmt}")
                shutil.copyfile(made, target)
                with open(target + ".json", "w", encoding="utf-8") as f:
                    json.dump(expected(fmt), f, ensure_ascii=False, indent=4)
                    f.write("\n")
    fuzz_seeds()


if __name__ == "__main__":
    main()
