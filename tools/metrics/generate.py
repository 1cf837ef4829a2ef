#!/usr/bin/env python3
"""Writes src/pdf/metrics/tables.cpp: the built-in font width tables, the code-page-to-Unicode
tables and the glyph-name /Differences texts of the PDF writer.

Inputs (read only here, never by the program):
  - the Liberation Sans and Liberation Serif TrueType faces, version 1.07.4 (Debian package
    fonts-liberation), for the Arial and TimesNewRoman tables;
  - the AFM files of the standard Symbol and Dingbats faces (Debian package fonts-urw-base35);
  - the Windows code pages 1250 to 1254 and 1257, as iconv converts them;
  - differences.txt beside this script: the six /Differences texts.

Usage:
  python3 tools/metrics/generate.py            rewrite src/pdf/metrics/tables.cpp
  python3 tools/metrics/generate.py --check    exit 1 when the committed file differs,
                                               77 when an input is missing
  python3 tools/metrics/generate.py --out DIR  write tables.cpp into DIR instead
"""

import argparse
import hashlib
import os
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
TTF_DIR = "/usr/share/fonts/truetype/liberation"
AFM_DIR = "/usr/share/fonts/type1/urw-base35"
FACE_VERSION = "Version 1.07.4"
SKIP = 77

# Code pages in the order of pdf::metrics::CodePage.
CODE_PAGES = [1252, 1250, 1251, 1253, 1254, 1257]
CP_NAMES = {1252: "Western", 1250: "CentralEuropean", 1251: "Cyrillic", 1253: "Greek",
            1254: "Turkish", 1257: "Baltic"}
STYLES = ["Regular", "Bold", "Italic", "BoldItalic"]

TRUNC, ROUND = "trunc", "round"

# One row per width table: family, code page, scaling per style, control-code values per style,
# the value at code 127 and at the undefined codes, and exceptions {(style, code): width}.
ARIAL_CTRL = (272, 311, 259, 311)
TIMES_CTRL = (333, 333, 333, 333)
TABLES = [
    ("Arial", 1252, (ROUND, ROUND, ROUND, TRUNC), ARIAL_CTRL, 750, {}),
    ("Arial", 1250, (TRUNC,) * 4, ARIAL_CTRL, 750, {}),
    # Italic U+043F is held at 550 where the face gives 556: a value the tables have always had.
    ("Arial", 1251, (TRUNC,) * 4, ARIAL_CTRL, 750, {(2, 239): 550}),
    ("Arial", 1253, (TRUNC,) * 4, ARIAL_CTRL, 750, {}),
    ("Arial", 1254, (TRUNC,) * 4, ARIAL_CTRL, 750, {}),
    ("Arial", 1257, (TRUNC,) * 4, ARIAL_CTRL, 750, {}),
    ("Times", 1252, (ROUND,) * 4, TIMES_CTRL, 778, {}),
    ("Times", 1250, (TRUNC,) * 4, TIMES_CTRL, 777, {}),
    ("Times", 1251, (TRUNC,) * 4, TIMES_CTRL, 777, {}),
    ("Times", 1253, (TRUNC,) * 4, TIMES_CTRL, 777, {}),
    ("Times", 1254, (TRUNC,) * 4, TIMES_CTRL, 777, {}),
    ("Times", 1257, (TRUNC,) * 4, TIMES_CTRL, 777, {}),
]
FACES = {"Arial": "LiberationSans", "Times": "LiberationSerif"}

# Dingbats glyphs that the font's built-in encoding leaves without a code; the tables give them
# codes 128 to 141 in this order.
DINGBATS_UNCODED = ["a89", "a90", "a93", "a94", "a91", "a92", "a205", "a85", "a206", "a86",
                    "a87", "a88", "a95", "a96"]


class MissingInput(Exception):
    pass


def read_file(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError as e:
        raise MissingInput(f"cannot read {path}: {e.strerror}")


class TrueTypeFace:
    """The few tables of a TrueType file that the widths need: head, hhea, hmtx, cmap, name."""

    def __init__(self, path):
        self.path = path
        self.data = read_file(path)
        d = self.data
        if len(d) < 12:
            raise ValueError(f"{path}: not a TrueType file")
        num_tables = struct.unpack_from(">H", d, 4)[0]
        self.tables = {}
        for i in range(num_tables):
            tag, _check, off, length = struct.unpack_from(">4sIII", d, 12 + 16 * i)
            self.tables[tag.decode("latin-1")] = (off, length)
        head = self.table("head")
        self.units_per_em = struct.unpack_from(">H", head, 18)[0]
        hhea = self.table("hhea")
        num_hmetrics = struct.unpack_from(">H", hhea, 34)[0]
        hmtx = self.table("hmtx")
        self.advances = [struct.unpack_from(">H", hmtx, 4 * i)[0] for i in range(num_hmetrics)]
        self.cmap = self._read_cmap()
        self.version = self._read_name(5)

    def table(self, tag):
        if tag not in self.tables:
            raise ValueError(f"{self.path}: no {tag} table")
        off, length = self.tables[tag]
        return self.data[off:off + length]

    def _read_cmap(self):
        cmap = self.table("cmap")
        count = struct.unpack_from(">H", cmap, 2)[0]
        for i in range(count):
            platform, encoding, off = struct.unpack_from(">HHI", cmap, 4 + 8 * i)
            if platform == 3 and encoding == 1 and struct.unpack_from(">H", cmap, off)[0] == 4:
                return self._read_format4(cmap, off)
        raise ValueError(f"{self.path}: no Unicode BMP character map")

    @staticmethod
    def _read_format4(cmap, off):
        seg_x2 = struct.unpack_from(">H", cmap, off + 6)[0]
        segs = seg_x2 // 2
        ends = struct.unpack_from(f">{segs}H", cmap, off + 14)
        starts = struct.unpack_from(f">{segs}H", cmap, off + 16 + seg_x2)
        deltas = struct.unpack_from(f">{segs}h", cmap, off + 16 + 2 * seg_x2)
        range_base = off + 16 + 3 * seg_x2
        ranges = struct.unpack_from(f">{segs}H", cmap, range_base)
        result = {}
        for s in range(segs):
            for c in range(starts[s], ends[s] + 1):
                if c == 0xFFFF:
                    continue
                if ranges[s] == 0:
                    g = (c + deltas[s]) & 0xFFFF
                else:
                    at = range_base + 2 * s + ranges[s] + 2 * (c - starts[s])
                    g = struct.unpack_from(">H", cmap, at)[0]
                    if g != 0:
                        g = (g + deltas[s]) & 0xFFFF
                if g != 0:
                    result[c] = g
        return result

    def _read_name(self, name_id):
        name = self.table("name")
        count, str_off = struct.unpack_from(">HH", name, 2)
        for i in range(count):
            pid, eid, _lang, nid, length, off = struct.unpack_from(">6H", name, 6 + 12 * i)
            if nid != name_id:
                continue
            raw = name[str_off + off:str_off + off + length]
            if pid == 3 or pid == 0:
                return raw.decode("utf-16-be")
            if pid == 1 and eid == 0:
                return raw.decode("latin-1")
        return ""

    def advance(self, char):
        glyph = self.cmap.get(char)
        if glyph is None:
            return None
        return self.advances[min(glyph, len(self.advances) - 1)]


def read_afm(path):
    """Returns ({code: width}, {glyph name: width}) of an AFM file's character metrics."""
    by_code, by_name = {}, {}
    for line in read_file(path).decode("latin-1").splitlines():
        if not line.startswith("C "):
            continue
        fields = {}
        for part in line.split(";"):
            words = part.split()
            if len(words) >= 2:
                fields[words[0]] = words[1]
        code, width, name = int(fields["C"]), int(fields["WX"]), fields.get("N", "")
        if code >= 0:
            by_code[code] = width
        by_name[name] = width
    return by_code, by_name


def code_page_map(cp):
    """Unicode code point of each code 0-255 of a Windows code page, -1 where undefined."""
    table = []
    for code in range(256):
        if code < 128:
            table.append(code)
            continue
        try:
            out = subprocess.run(["iconv", "-f", f"CP{cp}", "-t", "UTF-32BE"],
                                 input=bytes([code]), capture_output=True, check=False)
        except FileNotFoundError:
            raise MissingInput("iconv is not installed")
        if out.returncode != 0 or len(out.stdout) != 4:
            table.append(-1)
        else:
            table.append(struct.unpack(">I", out.stdout)[0])
    return table


def scale(advance, how, units):
    product = advance * 1000
    if how == TRUNC:
        return product // units
    if product % units * 2 == units:
        raise ValueError(f"advance {advance} falls on a half")
    return (product + units // 2) // units


def width_table(face, cpmap, how, ctrl, fixed, exceptions, style):
    widths = []
    for code in range(256):
        if code < 32:
            widths.append(ctrl)
        elif code == 127 or cpmap[code] < 0:
            widths.append(fixed)
        else:
            adv = face.advance(cpmap[code])
            if adv is None:
                raise ValueError(f"{face.path}: no glyph for U+{cpmap[code]:04X} (code {code})")
            widths.append(scale(adv, how, face.units_per_em))
    for (s, code), value in exceptions.items():
        if s == style:
            widths[code] = value
    return widths


def symbol_table(by_code):
    widths = []
    for code in range(256):
        if code < 30:
            widths.append(332)
        elif code < 32 or 127 <= code <= 160 or code in (240, 255):
            widths.append(600)
        else:
            if code not in by_code:
                raise ValueError(f"Symbol metrics: no glyph at code {code}")
            widths.append(by_code[code])
    return widths


def dingbats_table(by_code, by_name):
    widths = []
    for code in range(256):
        if code < 32:
            widths.append(600)
        elif code == 127 or 142 <= code <= 160 or code in (240, 255):
            widths.append(0)
        elif 128 <= code <= 141:
            widths.append(by_name[DINGBATS_UNCODED[code - 128]])
        else:
            if code not in by_code:
                raise ValueError(f"Dingbats metrics: no glyph at code {code}")
            widths.append(by_code[code])
    return widths


def read_differences():
    """The six texts of differences.txt: a line 'cp NNNN LENGTH' opens a text, each following line
    is one quoted fragment, joined with nothing between."""
    texts, lengths, current = {}, {}, None
    for line in read_file(os.path.join(HERE, "differences.txt")).decode("ascii").splitlines():
        if line.startswith("cp "):
            current, length = (int(w) for w in line[3:].split())
            lengths[current] = length
            texts[current] = []
        elif line.startswith('"') and line.endswith('"') and current is not None:
            texts[current].append(line[1:-1])
    if sorted(texts) != sorted(CODE_PAGES):
        raise ValueError("differences.txt must hold one text per code page")
    for cp, fragments in texts.items():
        if len("".join(fragments)) != lengths[cp]:
            raise ValueError(f"differences.txt: the code page {cp} text has another length")
    return texts


def cpp_string(text):
    assert '"' not in text and "\\" not in text
    return '"' + text + '"'


def format_rows(values, indent):
    lines = []
    for start in range(0, 256, 16):
        row = ", ".join(str(v) for v in values[start:start + 16])
        lines.append(f"{indent}{row},  // {start}")
    return "\n".join(lines)


def generate():
    inputs = []
    faces = {}
    for family, base in FACES.items():
        for style in STYLES:
            path = os.path.join(TTF_DIR, f"{base}-{style}.ttf")
            face = TrueTypeFace(path)
            if not face.version.startswith(FACE_VERSION) or face.units_per_em != 2048:
                raise MissingInput(f"{path} is {face.version!r}, {face.units_per_em} units; "
                                   f"the tables need {FACE_VERSION}, 2048 units")
            faces[(family, style)] = face
            inputs.append(path)
    symbol_path = os.path.join(AFM_DIR, "StandardSymbolsPS.afm")
    dingbats_path = os.path.join(AFM_DIR, "D050000L.afm")
    symbol_by_code, _ = read_afm(symbol_path)
    dingbats_by_code, dingbats_by_name = read_afm(dingbats_path)
    inputs += [symbol_path, dingbats_path]
    cpmaps = {cp: code_page_map(cp) for cp in CODE_PAGES}
    differences = read_differences()

    out = []
    out.append("// Generated by tools/metrics/generate.py from the inputs below; do not edit.")
    out.append("// Rerun: python3 tools/metrics/generate.py")
    for path in inputs:
        digest = hashlib.sha256(read_file(path)).hexdigest()
        out.append(f"//   {os.path.basename(path)}  sha256 {digest}")
    out.append("//   code pages 1250-1254 and 1257 as converted by iconv")
    out.append("#include \"pdf/metrics/tables.h\"")
    out.append("")
    out.append("namespace pdf::metrics::detail {")
    out.append("")
    for family in FACES:
        out.append(f"const FamilyWidths k{family}Widths = {{{{")
        for cp in CODE_PAGES:
            row = next(t for t in TABLES if t[0] == family and t[1] == cp)
            _, _, hows, ctrls, fixed, exceptions = row
            out.append(f"    // {CP_NAMES[cp]}, code page {cp}")
            out.append("    StyleWidths{{")
            for s, style in enumerate(STYLES):
                values = width_table(faces[(family, style)], cpmaps[cp], hows[s], ctrls[s],
                                     fixed, exceptions, s)
                out.append(f"        // {style}")
                out.append("        WidthTable{{")
                out.append(format_rows(values, "            "))
                out.append("        }},")
            out.append("    }},")
        out.append("}};")
        out.append("")
    for name, values in (("kSymbolWidths", symbol_table(symbol_by_code)),
                         ("kZapfDingbatsWidths", dingbats_table(dingbats_by_code,
                                                                dingbats_by_name))):
        out.append(f"const WidthTable {name} = {{{{")
        out.append(format_rows(values, "    "))
        out.append("}};")
        out.append("")
    out.append("const std::array<UnicodeTable, kCodePageCount> kCodePageToUnicode = {{")
    for cp in CODE_PAGES:
        out.append(f"    // {CP_NAMES[cp]}, code page {cp}")
        out.append("    UnicodeTable{{")
        out.append(format_rows(cpmaps[cp], "        "))
        out.append("    }},")
    out.append("}};")
    out.append("")
    out.append("const std::array<std::string_view, kCodePageCount> kDifferences = {")
    for cp in CODE_PAGES:
        out.append(f"    // {CP_NAMES[cp]}, code page {cp}")
        fragments = differences[cp]
        for i, fragment in enumerate(fragments):
            out.append("    " + cpp_string(fragment) + ("," if i == len(fragments) - 1 else ""))
    out.append("};")
    out.append("")
    out.append("}  // namespace pdf::metrics::detail")
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "src", "pdf", "metrics"))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    try:
        text = generate()
    except MissingInput as e:
        print(f"generate.py: {e}", file=sys.stderr)
        return SKIP
    target = os.path.join(args.out, "tables.cpp")
    if args.check:
        committed = read_file(target).decode("utf-8")
        if committed != text:
            print(f"generate.py: {target} differs from what the inputs give", file=sys.stderr)
            return 1
        return 0
    os.makedirs(args.out, exist_ok=True)
    with open(target, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
