#!/usr/bin/env python3
"""Makes the full-employee fixture of the telematic tests and its expected D and G records.

    python3 tools/telematic_tables/full_employee.py <format-description.md> tests/fixtures/telematic

Writes full_employee.rec (a 6000-byte employee record in which every field is filled) and
full_employee.expected (its D and G records, 1,900 bytes each). The expected records are
worked out here from the element tables of the description, read on their own and encoded
by this script's own rules, not by the program's code; the few rows that the description
leaves open follow the choices the program made (noted at each).
"""
import math
import os
import re
import sys
from decimal import Decimal, ROUND_HALF_UP

FRONT = {  # front-page fields at their widths, upper-cased as the builder holds them
    3: "01234567890     ", 5: "ALFA COSTRUZIONI GENERAL", 6: "SRL" + " " * 21, 7: "0612345678  ",
    8: "AMMINISTRAZIONE.PAGHE@ALFACOSTR.IT ", 26: "28022019", 27: "412000", 28: "ROMA" + " " * 20, 29: "RM",
    30: "00185", 31: "VIA DEI MILLE 1" + " " * 9, 32: "001",
}

OVERRIDES = {  # field -> text, extra fields as ("x", n)
    1: "RSSMRA80A01H501U", 4: "M", 5: "01011980", 9: "1 ", 10: "1", 21: "044", 27: "200", 32: "3",
    121: "12          ", 194: "123", 211: "1", 230: "A", 235: "C", 237: "B", 490: "B", 168: "1", 172: "2",
    313: "X", 314: "X", 315: " ", 321: " ", 322: " ", 323: " ", 303: "C", 368: " ", 372: " ", 385: " ", 298: " ",
    440: "B", 441: "12345678901", 442: "3", 443: "7", 444: "12", 445: "31", 446: "1234",
    ("x", 3): "A", ("x", 19): "C", ("x", 26): "B", ("x", 55): "A", ("x", 57): "B",
    ("x", 17): "1000", ("x", 18): "900", ("x", 22): "300", ("x", 101): "AB", ("x", 102): "RSSMRA80A01H501U",
}


def fill(key, width):
    n = key[1] if isinstance(key, tuple) else key
    if key in OVERRIDES:
        return OVERRIDES[key].ljust(width)[:width]
    if width == 1:
        return "X"
    if width == 2:
        return str(10 + n % 89)
    if width == 3:
        return str(100 + n % 200)
    if width == 4:
        return "2018"
    if width == 6:
        return ("%d.5" % (n % 100)).ljust(6)
    if width == 8:
        return "01022018"
    if width == 12:
        return ("%d.%02d" % (n * 3, n % 100)).ljust(12)
    if width == 16:
        return "VRDLGU75C12F205Z"
    return ("VIA GIUSEPPE GARIBALDI NUMERO %d BIS" % n).ljust(width)[:width]


# ---- values -------------------------------------------------------------------------

def num(text):
    """Blanks (" " only) skipped anywhere; sign, digits, ".", digits, exponent; anything else stops."""
    s = [c for c in text if c != " "]
    out, i = "", 0
    if i < len(s) and s[i] in "+-":
        out += "-" if s[i] == "-" else ""
        i += 1
    digits = False
    while i < len(s) and s[i].isdigit():
        out += s[i]; i += 1; digits = True
    if i < len(s) and s[i] == ".":
        out += "."; i += 1
        while i < len(s) and s[i].isdigit():
            out += s[i]; i += 1; digits = True
    if not digits:
        return 0.0
    if i < len(s) and s[i] in "eEdD":
        j, e = i + 1, "e"
        if j < len(s) and s[j] in "+-":
            e += s[j]; j += 1
        if j < len(s) and s[j].isdigit():
            while j < len(s) and s[j].isdigit():
                e += s[j]; j += 1
            out += e
    return float(out.rstrip(".") or 0)


def amount(v):
    if not v > 0:
        return None
    cents = Decimal(repr(v)).quantize(Decimal("0.01"), rounding=ROUND_HALF_UP)
    whole, frac = divmod(int(cents * 100), 100)
    return ("0" * 13 if whole == 0 else str(whole).rjust(13)) + "," + "%02d" % frac


def whole(v):
    if not v > 0:
        return None
    return str(math.floor(v)).rjust(16) if v >= 1 else " " * 16


def taxcode(text):
    t = text.strip()
    return t if len(t) == 16 else (t + " " * 5 if len(t) == 11 else None)


def left(text):
    return text[:16].ljust(16)


def longtext(text, trimmed_first):
    t = text.strip()
    values = [left(t if trimmed_first else text)]
    if len(t) > 16:
        values.append(left("+" + t[16:31]))
        rest = t[31:].strip()
        if rest:
            values.append(left("+" + rest[:15]))
    return values


def flag():
    return " " * 15 + "1"


def rjust_in(text, w):
    return " " * (16 - w) + text[:w].ljust(w)


def zfill(text, w):
    return text.strip()[:w].rjust(w, "0")


# ---- the description's tables ----------------------------------------------------------

def section(text, heading):
    lines = text.splitlines()
    a = next(i for i, l in enumerate(lines) if l.startswith("# ") and heading in l)
    b = next((i for i in range(a + 1, len(lines)) if lines[i].startswith("# ")), len(lines))
    return [l for l in lines[a:b] if l.startswith('| ')]


def cols(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def src_of(text):
    m = re.match(r"(?:field )?(\d+)", text)
    if text.startswith("extra"):
        return ("x", int(re.match(r"extra (\d+)", text).group(1)))
    return int(m.group(1))


class Employee:
    def __init__(self, fields):
        self.f = fields

    def __getitem__(self, key):
        return self.f[key]


def d_elements(text, f):
    out = []
    rows = [cols(l) for l in section(text, "Record D and its DA elements") if re.match(r'\| \d+ \| "DA', l)]
    assert len(rows) == 34
    foreign = num(f[21]) > 0
    for r in rows:
        n, code, source, enc, when = int(r[0]), r[1].strip('"'), r[2], r[5], r[6]
        if source.startswith("front-page field"):
            val = FRONT[int(re.search(r"\d+", source).group())]
        elif source == "none":
            val = ""
        else:
            val = f[int(re.search(r"\d+", source).group())]
        if 28 <= n <= 32 and not foreign:
            continue
        ok = {"always": True, "the trimmed field is not empty": val.strip() != "",
              "the field's number is above 0": num(val) > 0, 'the field is "1" or "2"': val in ("1", "2"),
              "foreign block": True, "foreign block, and the trimmed field is not empty": val.strip() != "",
              'foreign block, and the field is "X"': val == "X"}[when]
        if not ok:
            continue
        if enc == "text":
            vals = [left(val)]
        elif enc == "long text":
            vals = longtext(val, False)
        elif enc == "long text of the trimmed field":
            vals = longtext(val, True)
        elif enc == "flag":
            vals = [flag()]
        else:
            w = int(re.search(r"w = (\d+)", enc).group(1))
            vals = [rjust_in(val, w)]
        out += [(code, v) for v in vals]
    return out


def g_plain(kind, val, when=""):
    """The value of a row whose encoding column names one of the common encodings."""
    k = kind.lower()
    if k.startswith("amount") or k.startswith("see left"):
        return amount(num(val))
    if k.startswith("whole number"):
        return whole(num(val))
    if k.startswith("tax code"):
        return taxcode(val)
    if k.startswith("flag"):
        return flag() if val == "X" else None
    raise KeyError(kind)


def g_elements(text, f):
    out = []

    def put(code, value):
        if value is not None:
            out.append((code, value))

    # DB to DB001399
    rows = [cols(l) for l in section(text, "DB elements to DB001399") if re.match(r'\| \d+ \| "DB', l)]
    assert len(rows) == 119
    excluded = num(f[22]) == 0 and num(f[23]) == 0 and f[10] == "2"
    if not excluded:
        if num(f[27]) > 365:
            f[27] = "365"
        days = zfill(f[27], 3)
        for r in rows:
            code, kind, when = r[1].strip('"'), r[3], r[4]
            n = int(re.match(r"\d+", r[2]).group()) if r[2][0].isdigit() else None
            if code == "DB001006":
                put(code, " " * 13 + days if num(days) > 0 else None)
            elif code == "DB001011":
                put(code, " " * 15 + f[32] if num(days) < 365 and num(f[32]) > 0 else None)
            elif code in ("DB001054", "DB001055"):
                ch = f[121][0 if code == "DB001054" else 1]
                put(code, " " * 15 + ch if num(ch) > 0 else None)
            elif code == "DB001373":
                s = sum(num(f[i]) for i in (151, 152, 156, 157, 158))
                put(code, amount(min(num(f[150]), s)))
            elif code == "DB001399":
                put(code, taxcode(f[175]))  # a fiscal code (the program's choice)
            elif kind.startswith("right-aligned (8)"):
                put(code, " " * 8 + f[n] if num(f[n]) > 0 else None)
            elif kind.startswith("right-aligned (1)"):
                put(code, " " * 15 + f[n] if num(f[n]) > 0 else None)
            elif kind.startswith("zero-filled (2)"):
                cond = f[n].strip() != "" if "not empty" in when else num(f[n]) > 0
                put(code, " " * 14 + zfill(f[n], 2) if cond else None)
            elif kind.startswith("zero-filled (3)"):
                put(code, " " * 13 + zfill(f[n], 3) if num(f[n]) > 0 else None)
            elif kind.startswith("text: the trimmed code"):
                put(code, left(f[n].strip()) if len(f[n].strip()) > 1 else None)
            elif kind.startswith("text: the trimmed character"):
                put(code, left(f[n].strip()) if f[n].strip() else None)
            else:
                put(code, g_plain(kind, f[n]))

    # DB from DB001411
    rows = [cols(l) for l in section(text, "DB elements from DB001411") if re.match(r'\| "DB0', l)]
    assert len(rows) == 81
    for r in rows:
        code, kind = r[0].strip('"'), r[2]
        n = int(re.match(r"\d+", r[1]).group())
        v, t = f[n], f[n].strip()
        if excluded and code <= "DB001478" and code[5] != "A" and code[5] != "B":
            continue
        if code in ("DB001571", "DB001572", "DB001573", "DB001576") and not num(f[211]) > 0:
            continue
        if code == "DB001571":
            put(code, t.rjust(16))  # right-aligned in the value (the program's choice)
        elif code in ("DB001411", "DB001484"):
            put(code, " " * 15 + t if len(t) == 1 else None)
        elif code == "DB001486":
            put(code, left(t) if len(t) == 1 else None)
        elif code == "DB001477":
            put(code, left(t) if t in ("A", "B") else None)
        elif code == "DB001432":
            two = t[:2]
            put(code, " " * 14 + two.rjust(2) if num(two) > 0 else None)
        elif code == "DB001A89":
            put(code, " " * 14 + t.rjust(2) if num(v) > 0 else None)
        elif code == "DB001B89":
            put(code, " " * 14 + zfill(v, 2) if num(v) > 0 else None)
        elif code == "DB001462":
            put(code, " " * 13 + zfill(v, 3) if num(v) > 0 else None)
        elif code == "DB001415":
            put(code, " " * 8 + v if num(v) > 0 else None)
        else:
            put(code, g_plain(kind, v))

    # Dependants
    if f[295] == "X":
        put("DB601001", flag())
        put("DB601004", taxcode(f[296]))
        put("DB601005", " " * 14 + zfill(f[297], 2))
    for row in range(2, 9):
        if row == 2:
            kinds, tax, months, minor, pct, custody = [298], 300, 301, 302, 303, 304
        else:
            b = 305 + 8 * (row - 3)
            kinds, tax, months, minor, pct, custody = [b, b + 1, b + 2], b + 3, b + 4, b + 5, b + 6, b + 7
        if not num(f[months]) > 0:
            continue
        c = "DB60%d" % row
        if row == 2:
            letter = "F" if f[298] == "X" else "D"
        else:
            letter = ""  # a row with no mark sends no kind (the program's choice)
            for k, l in zip(kinds, "FAD"):
                if f[k] == "X":
                    letter = l
        if letter:
            put(c + "001", left(letter))
        put(c + "004", taxcode(f[tax]))
        put(c + "005", " " * 14 + zfill(f[months], 2))
        if num(f[minor]) > 0:
            put(c + "006", " " * 14 + zfill(f[minor], 2))
        if f[pct][:1] == "C":
            put(c + "B07", left("C"))
        else:
            put(c + "A07", amount(num(f[pct])))
        if f[custody] == "X":
            put(c + "008", flag())
    put("DB610001", amount(num(f[361])))

    # DC
    def months(first):
        return " " * 4 + "".join("1" if f[i] == "X" else "0" for i in range(first, first + 12))
    if num(f[362]) > 0:
        put("DC001001", " " * 6 + f[362][:10])
        for code, n in (("DC001002", 363), ("DC001003", 364)):
            put(code, flag() if f[n] == "X" else None)
        for code, n in (("DC001004", 365), ("DC001005", 366), ("DC001006", 367)):
            put(code, amount(num(f[n])))
        if f[368] == "X":
            put("DC001007", flag())
        else:
            put("DC001008", months(369))
    if num(f[381]) > 0:
        for code, n in (("DC001043", 381), ("DC001044", 382), ("DC001045", 383), ("DC001046", 384)):
            put(code, amount(num(f[n])))
        if f[385] == "X":
            put("DC001047", flag())
        else:
            put("DC001048", months(386))
            put("DC001049", left(f[("x", 101)]))
            put("DC001050", left(f[("x", 102)]))
    if num(f[441]) > 0:
        put("DC001071", left(f[440]) if f[440][:1] not in ("", " ") else None)
        put("DC001072", " " * 5 + f[441])
        for code, a in (("DC001073", 442), ("DC001074", 444)):
            z = zfill(f[a], 2)
            put(code, " " * 12 + z + zfill(f[a + 1], 2) if num(z) > 0 else None)
        put("DC001075", left(f[446]) if num(f[446]) > 0 else None)
        put("DC001076", flag() if f[447] == "X" else None)

    # DF
    rows = [cols(l) for l in section(text, "Record G: DF elements") if re.match(r'\| \d+ \| "DF', l)]
    assert len(rows) == 84
    for r in rows:
        idx, code, kind = int(r[0]), r[1].strip('"'), r[5]
        key = src_of(r[2])
        if 18 <= idx <= 39 and not num(f[488]) > 0:
            continue
        if idx >= 40:
            if not num(f[("x", 17)]) > 0:
                continue
            if idx == 40:
                a, b, c = num(f[("x", 17)]), num(f[("x", 18)]), num(f[("x", 22)])
                if a < b + c:
                    f[("x", 18)] = repr(a - c)
        v = f[key]
        if code in ("DF001914", "DF001915"):
            put(code, taxcode(v))  # fiscal codes (the program's choice)
            continue
        if kind == "text":
            ok = v.strip() in ("A", "B") if code in ("DF001B96", "DF001B97") else v in ("A", "B", "C")
            put(code, left(v.strip()) if ok else None)
        elif kind.startswith("right-aligned"):
            put(code, " " * 8 + v if num(v) > 0 else None)
        elif kind.startswith("zero-filled"):
            z = zfill(v, 2)
            put(code, " " * 14 + z if num(z) > 0 else None)
        else:
            put(code, g_plain(kind, v))

    # DN
    rows = [cols(l) for l in section(text, "Record G: DN elements") if re.match(r'\| "DN', l)]
    assert len(rows) == 19
    for r in rows:
        t = f[src_of(r[1])].strip()
        put(r[0].strip('"'), left(t) if len(t) == 2 else None)
    return out


def records(header, elements):
    recs, cur = [], []
    for e in elements:
        if len(cur) == 75:
            recs.append(cur)
            cur = []
        cur.append(e)
    recs.append(cur)
    out = ""
    for r in recs:
        body = header + "".join((c + v).ljust(24) for c, v in r)
        assert all(len(c + v) == 24 for c, v in r)
        out += body.ljust(1897) + "A\r\n"
    return out


def main():
    text = open(sys.argv[1], encoding="utf-8").read()
    outdir = sys.argv[2]
    table = open(os.path.join(os.path.dirname(__file__), "../../src/employee/employee_field_table.cpp")).read()
    fields, record = {}, [" "] * 6000
    record[0] = "$"
    for extra, n, pos, width in re.findall(r"\{(false|true), (\d+), (\d+), (\d+), EmployeeFieldKind", table):
        key = ("x", int(n)) if extra == "true" else int(n)
        value = fill(key, int(width))
        assert len(value) == int(width), (key, value)
        fields[key] = value
        record[int(pos) - 1:int(pos) - 1 + int(width)] = list(value)
    record = "".join(record)
    emp = dict(fields)
    d = d_elements(text, emp)
    g = g_elements(text, emp)
    d_header = "D" + FRONT[3] + "00000001" + emp[1] + "00001" + "0" * 23 + " " * 14 + " " + " " * 4 + "1"
    g_header = "G" + FRONT[3] + "00000001" + emp[1] + "00001" + " " * 43
    assert len(d_header) == 89 and len(g_header) == 89
    with open(os.path.join(outdir, "full_employee.rec"), "w", encoding="latin-1", newline="") as out:
        out.write(record)
    with open(os.path.join(outdir, "full_employee.expected"), "w", encoding="latin-1", newline="") as out:
        out.write(records(d_header, d) + records(g_header, g))
    print("D elements %d, G elements %d" % (len(d), len(g)))


if __name__ == "__main__":
    main()
