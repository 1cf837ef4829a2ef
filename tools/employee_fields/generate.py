#!/usr/bin/env python3
"""Reads the employee-record field table and the foreign-state list from the design
document and writes them as committed C++ data.

    python3 tools/employee_fields/generate.py DOCUMENT.md src/employee

DOCUMENT.md is the design chapter that defines the employee record. The script writes
employee_field_table.cpp and foreign_states.cpp into the given folder. It stops with a
message when the table is not contiguous from position 2 to 5265, when a field is missing
or doubled, or when a range row does not add up.
"""
import re
import sys

# Chapters are found by their headings' titles.
RECORD_TITLE = ": Employee record"
PAGE2_TITLE = ": Personal data, page 2"

WINDOW_NAMES = {"page 1": "anagrafica1", "page 2": "anagrafica2"}
KINDS = {"text": "kText", "amount": "kAmount", "number": "kNumber", "date": "kDate"}
COUNT_WORDS = {"two": 2, "three": 3, "four": 4, "five": 5, "six": 6, "seven": 7}


def fail(message):
    sys.exit("generate.py: " + message)


def section(lines, title):
    out, inside = [], False
    for line in lines:
        if line.startswith("# "):
            if inside:
                break
            inside = line.rstrip().endswith(title)
        if inside:
            out.append(line)
    if not out:
        fail("chapter %r not found" % title)
    return out


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def parse_field_ref(text):
    """'12' -> (False, 12, 12); 'x3-x5' -> (True, 3, 5)."""
    m = re.fullmatch(r"(x?)(\d+)(?:-(x?)(\d+))?", text)
    if not m:
        return None
    extra = m.group(1) == "x"
    first = int(m.group(2))
    last = int(m.group(4)) if m.group(4) else first
    return extra, first, last


def next_element(code, step):
    m = re.fullmatch(r"([A-Z0-9]*?)(\d{3})", code)
    if not m:
        fail("cannot count on from element %s" % code)
    return "%s%03d" % (m.group(1), int(m.group(2)) + step)


def parse_caption(text):
    """Returns (window, caption) from a caption cell such as `datifiscali1` " Ritenute"."""
    if not text:
        return "", ""
    window = ""
    m = re.match(r"\s*(page [12])\b", text)
    if m:
        window = WINDOW_NAMES[m.group(1)]
    else:
        m = re.match(r"\s*`([^`]+)`", text)
        if m:
            window = m.group(1)
    q = re.search(r'"([^"]*)"', text)
    caption = q.group(1) if q else ""
    return window, caption


def elements_of(text, count):
    """One element text per field of a row."""
    text = text.strip()
    m = re.fullmatch(r'"([A-Z0-9]+)" to "([A-Z0-9]+)"', text)
    if m:
        first, last = m.group(1), m.group(2)
        out = [next_element(first, k) if k else first for k in range(count)]
        if out[-1] != last:
            fail("element range %s does not end at %s" % (text, out[-1]))
        return out
    m = re.fullmatch(r'"([A-Z0-9]+)"', text)
    if m:
        return [m.group(1)] * count
    # Anything else (a note on characters or a shared element) is kept as written.
    return [text.replace('"', "")] * count


def parse_main_table(lines):
    rows = []
    for line in lines:
        if not line.startswith("|"):
            continue
        c = cells(line)
        if len(c) != 6:
            continue
        ref = parse_field_ref(c[0])
        if ref is None:
            continue
        extra, first, last = ref
        pm = re.fullmatch(r"(\d+)(?:-(\d+))?", c[1])
        wm = re.fullmatch(r"(\d+)( each)?", c[2])
        if not pm or not wm or c[3] not in KINDS:
            fail("row not understood: " + line)
        start = int(pm.group(1))
        end = int(pm.group(2) or start)
        width = int(wm.group(1))
        count = last - first + 1
        if count > 1 and not wm.group(2):
            fail("range row without 'each': " + line)
        if start + count * width - 1 != end:
            fail("row does not add up: " + line)
        window, caption = parse_caption(c[5])
        elems = elements_of(c[4], count)
        for k in range(count):
            rows.append(dict(extra=extra, index=first + k, position=start + k * width,
                             width=width, kind=c[3], element=elems[k], window=window,
                             caption=caption))
    return rows


def parse_dependants(lines):
    """The dependants' layout table and the builder's element table below it."""
    layout, elements = [], {}
    for line in lines:
        if not line.startswith("|"):
            continue
        c = cells(line)
        if len(c) == 4 and re.match(r"\d", c[0]) and re.fullmatch(r"\d+-\d+", c[1]):
            layout.append(c)
        elif len(c) == 7 and re.fullmatch(r"\d+", c[0]):
            for cell in c[1:]:
                m = re.match(r"(?:field )?(\d+)(?:-(\d+))?(?::\s*(.*))?$", cell)
                if not m:
                    continue
                a = int(m.group(1))
                b = int(m.group(2) or a)
                for f in range(a, b + 1):
                    elements[f] = (m.group(3) or "").replace('"', "")
    rows = []
    for dep, fields, positions, text in layout:
        f0, f1 = map(int, fields.split("-"))
        p0, p1 = map(int, positions.split("-"))
        groups = 1
        body = text
        g = re.match(r"(\w+) groups of (\d+) fields and (\d+) positions:\s*(.*)", text)
        if g:
            groups = COUNT_WORDS[g.group(1)]
            body = g.group(4)
        shape = []  # (width, caption) per field of one group
        for item in re.findall(r"((?:\w+ )?[\w ]+?) \((\d+)(?: each)?(?:, \"([^\"]*)\")?\)", body):
            name, width, caption = item
            first_word = name.split()[0]
            n = COUNT_WORDS.get(first_word, 1)
            shape += [(int(width), caption)] * n
        group_width = sum(w for w, _ in shape)
        if g and (len(shape) != int(g.group(2)) or group_width != int(g.group(3))):
            fail("dependant group shape does not add up: " + text)
        f, p = f0, p0
        for _ in range(groups):
            for width, caption in shape:
                rows.append(dict(extra=False, index=f, position=p, width=width, kind="text",
                                 element=elements.get(f, ""), window="familiari" if caption else "",
                                 caption=caption))
                f += 1
                p += width
        if f - 1 != f1 or p - 1 != p1:
            fail("dependant row %s ends at field %d position %d" % (dep, f - 1, p - 1))
    return rows


def check(rows):
    rows.sort(key=lambda r: r["position"])
    pos = 2
    seen = set()
    for r in rows:
        if r["position"] != pos:
            fail("gap or overlap at position %d (field %s%d)" % (pos, "x" if r["extra"] else "", r["index"]))
        key = (r["extra"], r["index"])
        if key in seen:
            fail("field doubled: %r" % (key,))
        seen.add(key)
        pos += r["width"]
    if pos != 5266:
        fail("table ends at %d, not 5265" % (pos - 1))
    main = sorted(i for e, i in seen if not e)
    more = sorted(i for e, i in seen if e)
    if main != [i for i in range(1, 501) if i != 49] or more != list(range(1, 105)):
        fail("field numbers are not 1-48, 50-500 and x1-x104")
    order = [(r["extra"], r["index"]) for r in rows]
    if order != sorted(order):
        fail("fields are not in record order")


def cpp_string(s):
    out = []
    for ch in s:
        if ch in '"\\':
            out.append("\\" + ch)
        elif 32 <= ord(ch) < 127:
            out.append(ch)
        else:
            # Code page 1252 bytes, one octal escape each, so the source stays plain ASCII.
            for b in ch.encode("cp1252"):
                out.append("\\%03o" % b)
    return '"' + "".join(out) + '"'


HEADER = "// Generated by tools/employee_fields/generate.py; do not edit by hand.\n"


def write_table(rows, path):
    with open(path, "w", encoding="ascii") as f:
        f.write(HEADER)
        f.write('#include "employee/employee_record.h"\n\nnamespace employee {\nnamespace {\n\n')
        f.write("constexpr EmployeeField kFields[] = {\n")
        for r in rows:
            f.write("    {%s, %d, %d, %d, EmployeeFieldKind::%s, %s, %s, %s},\n" % (
                "true" if r["extra"] else "false", r["index"], r["position"], r["width"],
                KINDS[r["kind"]], cpp_string(r["element"]), cpp_string(r["window"]),
                cpp_string(r["caption"])))
        f.write("};\n\n}  // namespace\n\n")
        f.write("std::span<const EmployeeField> EmployeeFieldTable() { return kFields; }\n\n")
        f.write("}  // namespace employee\n")


def parse_states(lines):
    states = []
    for line in lines:
        m = re.match(r"- (\d+)-(\d+): (.*)$", line)
        if not m:
            continue
        items = re.findall(r'"([^"]*)"', m.group(3))
        if len(items) != int(m.group(2)) - int(m.group(1)) + 1 or len(states) + 1 != int(m.group(1)):
            fail("foreign-state line not understood: " + line[:60])
        states += items
    if len(states) != 283:
        fail("%d foreign states, not 283" % len(states))
    return states


def write_states(states, path):
    with open(path, "w", encoding="ascii") as f:
        f.write(HEADER)
        f.write('#include "employee/foreign_states.h"\n\nnamespace employee {\nnamespace {\n\n')
        f.write("constexpr std::string_view kStates[] = {\n")
        for s in states:
            f.write("    %s,\n" % cpp_string(s))
        f.write("};\n\n}  // namespace\n\n")
        f.write("std::span<const std::string_view> ForeignStateList() { return kStates; }\n\n")
        f.write("}  // namespace employee\n")


def main():
    if len(sys.argv) != 3:
        fail("usage: generate.py DOCUMENT.md OUTPUT_FOLDER")
    with open(sys.argv[1], encoding="utf-8") as f:
        lines = f.read().splitlines()
    record = section(lines, RECORD_TITLE)
    rows = parse_main_table(record) + parse_dependants(record)
    check(rows)
    write_table(rows, sys.argv[2] + "/employee_field_table.cpp")
    states = parse_states(section(lines, PAGE2_TITLE))
    write_states(states, sys.argv[2] + "/foreign_states.cpp")
    print("%d fields, %d foreign states" % (len(rows), len(states)))


if __name__ == "__main__":
    main()
