#!/usr/bin/env python3
"""Writes src/telematic/g_element_rows.inc: the regular element tables of record G
(DB to DB001399, DB from DB001411 without the dependants, DF and DN) as ElementRow data.

The rows are read from the markdown description of the telematic format, given as the
first argument; the output goes to the second argument (default: stdout).

    python3 tools/telematic_tables/generate.py <format-description.md> src/telematic/g_element_rows.inc

Rows whose shape the tables spell out in words get their row from OVERRIDES below; every
other row is mapped from its encoding column. The script stops when a table does not have
the number of codes the description states for it.
"""
import re
import sys

# Sections: heading text, expected code count, segments (array name, first code).
SECTIONS = [
    ("Record G: DB elements to DB001399", 119, [("kDbIncomeRows", "DB001001")]),
    ("Record G: DB elements from DB001411", 81, [
        ("kDbFiscalGatedRows", "DB001411"),
        ("kDbFiscalRows", "DB001481"),
        ("kDbField211Rows", "DB001571"),
        ("kDbFiscalTailRows", "DB001611"),
    ]),
    ("Record G: DF elements", 84, [
        ("kDfFirstRows", "DF001801"),
        ("kDfSecondRows", "DF001A35"),
        ("kDfThirdRows", "DF001854"),
    ]),
    ("Record G: DN elements", 19, [("kDnRows", "DN001001")]),
]

# Rows with logic of their own: the C++ initializer after the code.
OVERRIDES = {
    "DB001011": "Source::Field, 32, Encoding::RightAligned, 1, When::Custom, 0, SpecialPeriodsDue",
    "DB001054": "Source::Field, 121, Encoding::Computed, 0, When::Always, 0, nullptr, FirstDigitOf121",
    "DB001055": "Source::Field, 121, Encoding::Computed, 0, When::Always, 0, nullptr, SecondDigitOf121",
    "DB001373": "Source::Field, 150, Encoding::Computed, 0, When::Always, 11, nullptr, DeductionsTotal",
    # Fiscal codes stay fiscal codes: a 16-character code or an 11-digit VAT number.
    "DB001399": "Source::Field, 175, Encoding::TaxCode",
    "DB001432": "Source::Field, 194, Encoding::Computed, 0, When::Always, 0, nullptr, FirstTwoOf194",
    "DB001A89": "Source::Field, 240, Encoding::TrimmedRightAligned, 2, When::Positive",
    # Right-aligned in the whole value, so that a longer code never shifts the record.
    "DB001571": "Source::Field, 211, Encoding::TrimmedRightAligned, 16, When::Always",
    "DF001B96": "Source::Extra, 55, Encoding::TrimmedText, 0, When::LetterAOrB",
    "DF001B97": "Source::Extra, 57, Encoding::TrimmedText, 0, When::LetterAOrB",
    "DF001914": "Source::Extra, 72, Encoding::TaxCode",
    "DF001915": "Source::Extra, 73, Encoding::TaxCode",
}


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def section_lines(text, heading):
    lines = text.splitlines()
    start = next(i for i, l in enumerate(lines) if l.startswith("# ") and heading in l)
    end = next((i for i in range(start + 1, len(lines)) if lines[i].startswith("# ")), len(lines))
    return lines[start:end]


def source_of(text):
    m = re.match(r"(?:field )?(\d+) \(\d+:\d+\)", text) or re.match(r"field (\d+)$", text)
    if m:
        return "Source::Field", int(m.group(1))
    m = re.match(r"extra (\d+)$", text)
    if m:
        return "Source::Extra", int(m.group(1))
    raise ValueError("source: " + text)


def totals_of(text):
    """The report total(s) a row feeds: "N" or "N, nullptr, nullptr, M" for two."""
    found = re.findall(r"reportTotals\((\d+)\)", text) or re.findall(r"(\d+) \"", text)
    if not found:
        return "0"
    if len(found) == 1:
        return found[0]
    return "%s, nullptr, nullptr, %s" % (found[0], found[1])


def width_in(text):
    m = re.search(r"\((?:width )?(\d+)\)", text)
    return int(m.group(1))


def mapped(kind, when):
    k = kind.lower()
    if k.startswith("amount"):
        return "Encoding::Amount, 0, When::ByEncoding"
    if k.startswith("whole number"):
        return "Encoding::WholeNumber, 0, When::ByEncoding"
    if k.startswith("tax code"):
        return "Encoding::TaxCode, 0, When::ByEncoding"
    if k.startswith("flag"):
        return "Encoding::Flag, 0, When::ByEncoding"
    if k.startswith("day count"):
        return "Encoding::DayCount, 0, When::ByEncoding"
    if k.startswith("right-aligned") and "trimmed text" in k:
        return "Encoding::TrimmedRightAligned, %d, When::OneChar" % width_in(k)
    if k.startswith("right-aligned"):
        return "Encoding::RightAligned, %d, When::Positive" % width_in(k)
    if k.startswith("zero-filled"):
        cond = "When::NotBlank" if "not empty" in when else "When::Positive"
        return "Encoding::ZeroFilled, %d, %s" % (width_in(k), cond)
    if k.startswith("text: the trimmed code"):
        return "Encoding::TrimmedText, 0, When::AtLeastTwoChars"
    if k.startswith("text: the trimmed character"):
        return "Encoding::TrimmedText, 0, When::NotBlank"
    if k.startswith("text: the letter"):
        return "Encoding::TrimmedText, 0, When::LetterAOrB"
    if k.startswith("text: the trimmed text (one character)"):
        return "Encoding::TrimmedText, 0, When::OneChar"
    if k == "text":
        return "Encoding::Text, 0, When::LetterAToC"
    raise ValueError("encoding: " + kind)


def rows_of(lines, heading):
    rows = []
    for line in lines:
        if not line.startswith("|"):
            continue
        c = cells(line)
        if heading.endswith("DN elements"):
            if len(c) == 4 and c[0].startswith('"DN'):
                code = c[0].strip('"')
                src, idx = source_of(c[1])
                rows.append((code, "%s, %d, Encoding::TrimmedText, 0, When::TwoChars" % (src, idx)))
            continue
        if heading.endswith("DF elements"):
            if len(c) == 8 and c[1].startswith('"DF'):
                code = c[1].strip('"')
                if code in OVERRIDES:
                    rows.append((code, None))
                    continue
                src, idx = source_of(c[2])
                rows.append((code, "%s, %d, %s, %s" % (src, idx, mapped(c[5], ""), totals_of(c[6]))))
            continue
        if heading.endswith("to DB001399"):
            if len(c) == 7 and c[1].startswith('"DB'):
                code = c[1].strip('"')
                if code in OVERRIDES:
                    rows.append((code, None))
                    continue
                src, idx = source_of(c[2])
                rows.append((code, "%s, %d, %s, %s" % (src, idx, mapped(c[3], c[4]), totals_of(c[5]))))
            continue
        if len(c) == 6 and c[0].startswith('"DB'):
            code = c[0].strip('"')
            if code in OVERRIDES:
                rows.append((code, None))
                continue
            src, idx = source_of(c[1])
            rows.append((code, "%s, %d, %s, %s" % (src, idx, mapped(c[2], c[3]), totals_of(c[4]))))
    out = []
    for code, row in rows:
        body = OVERRIDES.get(code, row)
        out.append((code, body))
    return out


def main():
    text = open(sys.argv[1], encoding="utf-8").read()
    sink = open(sys.argv[2], "w", encoding="utf-8") if len(sys.argv) > 2 else sys.stdout
    sink.write("// Generated by tools/telematic_tables/generate.py: do not edit by hand.\n")
    sink.write("// Element rows of record G in the order of writing, one array per guarded stretch.\n")
    for heading, count, segments in SECTIONS:
        rows = rows_of(section_lines(text, heading), heading)
        if len(rows) != count:
            sys.exit("%s: %d codes, %d expected" % (heading, len(rows), count))
        starts = [next(i for i, (code, _) in enumerate(rows) if code == first) for _, first in segments]
        starts.append(len(rows))
        for n, (name, _) in enumerate(segments):
            sink.write("\nconstexpr ElementRow %s[] = {\n" % name)
            for code, body in rows[starts[n]:starts[n + 1]]:
                sink.write('    {"%s", %s},\n' % (code, body))
            sink.write("};\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
