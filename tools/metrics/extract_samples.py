#!/usr/bin/env python3
"""Pulls the check values that the font-metrics design documents print (Markdown, paths on the
command line) into the test fixtures under tests/fixtures/metrics/:

  samples.txt      one printed value a line:
                     W <table> <style> <code> <width>   a width (style R, B, I, BI, or - for
                                                        the one-table families)
                     U <code page> <code> <value>       a code-page-to-Unicode entry (-1 undefined)
                     X <code page> <code>               a code the code page leaves undefined
                     L <style> <both|turkish> <code>    a code where the Greek and Turkish Times
                                                        tables hold the Western width less one
  differences.txt  the six /Differences texts, as printed: 'cp NNNN LENGTH' and then one
                   quoted fragment a line

Usage: python3 tools/metrics/extract_samples.py DOC.md [DOC.md ...]
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.normpath(os.path.join(HERE, "..", "..", "tests", "fixtures", "metrics"))

# Section titles and the width table each one prints check values of.
SECTIONS = {
    "Arial widths, Western": "ArialWidthsWestern",
    "Arial widths, Baltic": "ArialWidthsBaltic",
    "Arial widths, Turkish": "ArialWidthsTurkish",
    "Arial widths, Cyrillic": "ArialWidthsCyrillic",
    "Arial widths, Central European": "ArialWidthsCentralEuropean",
    "Arial widths, Greek": "ArialWidthsGreek",
    "Code page to Unicode table": "CodePageToUnicode",
    "Glyph-name differences": "CodePageDifferences",
    "Symbol metrics": "Symbol",
    "Times widths, Western": "TimesWidthsWestern",
    "Times widths, Baltic": "TimesWidthsBaltic",
    "Times widths, Cyrillic": "TimesWidthsCyrillic",
    "Times widths, Central European": "TimesWidthsCentralEuropean",
    "Times width tables, Greek and Turkish code pages": "TimesGreekTurkish",
    "ZapfDingbats metrics": "ZapfDingbats",
}

STYLE_WORDS = [("bold italic", "BI"), ("regular", "R"), ("bold", "B"), ("italic", "I")]
ROW_LABELS = {"r": "R", "b": "B", "i": "I", "bi": "BI", "regular": "R", "bold": "B",
              "italic": "I", "bold italic": "BI", "regular (0)": "R", "bold (1)": "B",
              "italic (2)": "I", "bold italic (3)": "BI"}
CP_OF_NAME = {"central european": 1250, "cyrillic": 1251, "western": 1252, "greek": 1253,
              "turkish": 1254, "baltic": 1257}


def styles_of_header(text):
    """'regular and italic' -> [R, I]; 'bold italic' -> [BI]; 'widths' -> [-]."""
    text = text.strip().lower()
    if text in ("widths", "width"):
        return ["-"]
    styles = []
    for part in text.split(" and "):
        part = part.strip()
        match = [code for word, code in STYLE_WORDS if part == word]
        if not match:
            return None
        styles.append(match[0])
    return styles


def code_of(text):
    text = text.strip()
    return int(text, 16) if text.lower().startswith("0x") else int(text)


def code_list(text):
    """'129, 131, 140 to 144' or '0x3A to 0x40, 0x42' -> list of codes."""
    codes = []
    for item in re.split(r",\s*", text.strip().rstrip(".")):
        if not item:
            continue
        m = re.fullmatch(r"(\S+) to (\S+)", item)
        if m:
            codes += range(code_of(m.group(1)), code_of(m.group(2)) + 1)
        else:
            codes.append(code_of(item))
    return codes


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


class Extractor:
    def __init__(self):
        self.lines = []
        self.differences = []

    def width(self, table, style, code, value):
        self.lines.append(f"W {table} {style} {code} {value}")

    def run(self, text):
        section = None
        header = None
        doc_lines = text.splitlines()
        for n, line in enumerate(doc_lines):
            m = re.match(r"^# [^:]+: (.+)$", line)
            if m:
                section = SECTIONS.get(m.group(1).strip())
                header = None
                continue
            if section is None:
                continue
            if line.startswith("|"):
                row = cells(line)
                if set(line.replace("|", "").strip()) <= set("-: "):
                    continue
                if header is None:
                    header = [c.lower() for c in row]
                    continue
                self.table_row(section, header, row)
            else:
                header = None
                self.prose(section, line)

    def table_row(self, section, header, row):
        if section == "CodePageToUnicode":
            return self.code_page_row(header, row)
        if section == "TimesGreekTurkish":
            return self.greek_turkish_row(header, row)
        if section == "ZapfDingbats":
            return self.dingbats_row(header, row)
        if header[0] == "codes":
            m = re.fullmatch(r"(\d+) to (\d+)", row[0])
            if not m:
                return
            first = int(m.group(1))
            for col, cell in zip(header[1:], row[1:]):
                styles = styles_of_header(col)
                if styles is None:
                    continue
                values = cell.split()
                assert len(values) == 16, row
                for style in styles:
                    for i, v in enumerate(values):
                        self.width(section, style, first + i, int(v))
        elif header[0] == "style" and header[1].isdigit():
            style = ROW_LABELS.get(row[0].lower())
            if style is None:
                return
            for col, cell in zip(header[1:], row[1:]):
                self.width(section, style, int(col), int(cell))
        elif header[0] == "code" and header[1] == "character":
            for col, cell in zip(header[2:], row[2:]):
                styles = styles_of_header(col)
                if styles is not None and re.fullmatch(r"\d+", cell):
                    for style in styles:
                        self.width(section, style, code_of(row[0]), int(cell))

    def code_page_row(self, header, row):
        if header[0] == "code page":
            cp = int(row[0].split()[0])
            for code in code_list(row[2]):
                self.lines.append(f"X {cp} {code}")
        elif header[0] == "code":
            for col, cell in zip(header[1:], row[1:]):
                value = -1 if cell == "-1" else int(cell[2:], 16)
                self.lines.append(f"U {int(col)} {int(row[0])} {value}")

    def greek_turkish_row(self, header, row):
        if header[0] == "style":
            style = ROW_LABELS[row[0].lower()]
            for code in code_list(row[1]):
                self.lines.append(f"L {style} both {code}")
            for code in code_list(row[2]):
                self.lines.append(f"L {style} turkish {code}")
            return
        if header[0] != "code":
            return
        styled = [(i, styles_of_header(c)) for i, c in enumerate(header)]
        styled = [(i, s[0]) for i, s in styled if s is not None]
        code = code_of(row[0])
        if "glyph name" in header:
            # A table of the code page's own characters: which one is told by its last column.
            table = "TimesWidthsTurkish" if "code page 1252 character at this code" in header \
                else "TimesWidthsGreek"
            for i, style in styled:
                self.width(table, style, code, int(row[i]))
        else:
            # A check row of both tables, the Western width in brackets where it differs.
            for i, style in styled:
                m = re.fullmatch(r"(\d+)(?: \((\d+)\))?", row[i])
                assert m, row
                for table in ("TimesWidthsGreek", "TimesWidthsTurkish"):
                    self.width(table, style, code, int(m.group(1)))
                self.width("TimesWidthsWestern", style, code, int(m.group(2) or m.group(1)))

    def dingbats_row(self, header, row):
        if header[:2] not in (["codes", "width"], ["code", "width"]):
            return
        m = re.fullmatch(r"(\d+)(?: to (\d+))?", row[0])
        if not m:
            return
        first, last = int(m.group(1)), int(m.group(2) or m.group(1))
        value = row[1]
        seq = re.fullmatch(r"in code order: ([\d, ]+)", value)
        if seq:
            values = [int(v) for v in seq.group(1).split(",")]
            assert len(values) == last - first + 1
            for i, v in enumerate(values):
                self.width("ZapfDingbats", "-", first + i, v)
            return
        each = re.match(r"(\d+)(?: each)?(?: \(not 0\))?$", value)
        if each:
            for code in range(first, last + 1):
                self.width("ZapfDingbats", "-", code, int(each.group(1)))

    def prose(self, section, line):
        if section == "CodePageDifferences":
            m = re.match(r"^([A-Z][A-Za-z ]+), (?:charset \d+|any other charset) "
                         r"\(code page (\d+)\), (\d+) characters:$", line)
            if m:
                self.differences.append(f"cp {m.group(2)} {m.group(3)}")
                return
            m = re.match(r'^\d+\. (".*")$', line)
            if m and self.differences:
                self.differences.append(m.group(1))
            return
        if section == "Symbol":
            if line.startswith("A few glyphs for orientation:"):
                for code, value in re.findall(r"code (\d+), [^,;]+, (\d+)", line):
                    self.width("Symbol", "-", int(code), int(value))
            return
        m = re.match(r"^- Codes (\d+) to (\d+)[^:]*: (.*)$", line)
        if m and section.startswith("ArialWidths"):
            first = int(m.group(1))
            for part in m.group(3).split(";"):
                pm = re.match(r"\s*([a-z ]+?) ((?:\d+ ){15}\d+)", part)
                if not pm:
                    continue
                styles = styles_of_header(pm.group(1))
                for style in styles:
                    for i, v in enumerate(pm.group(2).split()):
                        self.width(section, style, first + i, int(v))


def main(paths):
    if not paths:
        print(__doc__, file=sys.stderr)
        return 2
    ex = Extractor()
    for path in paths:
        with open(path, encoding="utf-8") as f:
            ex.run(f.read())
    os.makedirs(FIXTURES, exist_ok=True)
    with open(os.path.join(FIXTURES, "samples.txt"), "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(ex.lines) + "\n")
    with open(os.path.join(FIXTURES, "differences.txt"), "w", encoding="ascii",
              newline="\n") as f:
        f.write("\n".join(ex.differences) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
