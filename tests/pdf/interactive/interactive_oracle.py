#!/usr/bin/env python3
"""Summary of a PDF's interactive objects as qpdf --json sees them, one fact per line:

  outline <depth> <title> page=<n> view=<operands> action=<kind:target> color=<c> flags=<f>
  annot <page> <subtype> rect=<4 numbers> <details>
  field <full name> <type> value=<v> default=<dv> flags=<ff> opt=<items> aa=<keys> page=<n>
  dest <name> page=<n> view=<operands>
  ocg <name> on|off   order=<...>   ocmd <res> ocgs=<names> policy=<p>
  names <tree> <key> ...   catalog <key>

Usage: interactive_oracle.py file.pdf [password]
"""
import json
import subprocess
import sys


def main():
    path = sys.argv[1]
    args = ["qpdf", "--json", "--json-stream-data=none"]
    if len(sys.argv) > 2:
        args.append("--password=" + sys.argv[2])
    raw = subprocess.run(args + [path], capture_output=True, check=True).stdout
    doc = json.loads(raw)
    objects = doc["qpdf"][1]

    def value(v):
        if isinstance(v, str) and v.endswith(" R") and ("obj:" + v) in objects:
            o = objects["obj:" + v]
            if "value" in o:
                return o["value"]
            return o["stream"]["dict"]
        return v

    def text(v):
        v = value(v)
        if isinstance(v, str) and v.startswith("u:"):
            return v[2:]
        if isinstance(v, str) and v.startswith("b:"):
            return bytes.fromhex(v[2:]).decode("latin-1")
        return str(v)

    def numbers(v):
        return " ".join(fmt(value(x)) for x in value(v))

    def fmt(x):
        if isinstance(x, float):
            return ("%.3f" % x).rstrip("0").rstrip(".")
        return str(x)

    page_of = {}
    for p in doc["pages"]:
        page_of[p["object"]] = p["pageposfrom1"]

    def dest_text(d):
        d = value(d)
        if isinstance(d, list):
            return "page=%s view=%s" % (page_of.get(d[0], d[0]), " ".join(fmt(value(x)) for x in d[1:]))
        return "named=" + text(d)

    def action_text(a):
        a = value(a)
        s = a.get("/S")
        if s == "/URI":
            return "uri:" + text(a["/URI"])
        if s == "/GoToR":
            return "gotor:%s:%s" % (text(a["/F"]), " ".join(fmt(value(x)) for x in value(a["/D"])))
        if s == "/JavaScript":
            return "js"
        return str(s)

    out = []
    trailer = doc["qpdf"][1]["trailer"]["value"]
    root = value(trailer["/Root"])
    for k in sorted(root):
        out.append("catalog " + k)

    def walk(item_ref, depth):
        item = value(item_ref)
        parts = ["outline", str(depth), text(item.get("/Title", ""))]
        if "/Dest" in item:
            parts.append(dest_text(item["/Dest"]))
        if "/A" in item:
            parts.append("action=" + action_text(item["/A"]))
        if "/C" in item:
            parts.append("color=" + numbers(item["/C"]))
        if "/F" in item:
            parts.append("flags=%s" % item["/F"])
        if "/Count" in item:
            parts.append("count=%s" % item["/Count"])
        out.append(" ".join(parts))
        child = item.get("/First")
        while child is not None:
            walk(child, depth + 1)
            child = value(child).get("/Next")

    if "/Outlines" in root:
        o = value(root["/Outlines"])
        child = o.get("/First")
        while child is not None:
            walk(child, 0)
            child = value(child).get("/Next")

    for p in doc["pages"]:
        n = p["pageposfrom1"]
        for a_ref in value(value(p["object"]).get("/Annots", [])):
            a = value(a_ref)
            parts = ["annot", str(n), str(a.get("/Subtype")), "rect=" + numbers(a["/Rect"])]
            if "/Dest" in a:
                parts.append("dest=" + (text(a["/Dest"]) if isinstance(value(a["/Dest"]), str) else dest_text(a["/Dest"])))
            if "/A" in a:
                parts.append("action=" + action_text(a["/A"]))
            if "/Name" in a:
                parts.append("name=" + a["/Name"])
            if "/F" in a:
                parts.append("f=%s" % a["/F"])
            if "/FS" in a:
                parts.append("file=" + text(value(a["/FS"])["/F"]))
            if "/Contents" in a:
                parts.append("contents=" + text(a["/Contents"]))
            if "/DA" in a:
                parts.append("da=" + text(a["/DA"]))
            out.append(" ".join(parts))

    for f in doc.get("acroform", {}).get("fields", []):
        a = value(f["object"])
        parts = ["field", f["fullname"], f["fieldtype"], "value=%s" % text(f["value"]) if f["value"] is not None else "value=",
                 "default=%s" % (text(f["defaultvalue"]) if f["defaultvalue"] is not None else ""),
                 "flags=%s" % f["fieldflags"], "page=%s" % f["pageposfrom1"]]
        if "/Opt" in a:
            parts.append("opt=" + "|".join(text(x) for x in value(a["/Opt"])))
        if "/AS" in a:
            parts.append("as=" + a["/AS"])
        if "/AA" in a:
            aa = value(a["/AA"])
            keys = []
            for k in aa:
                act, chain = value(aa[k]), 1
                while "/Next" in act:
                    nxt = value(act["/Next"])
                    nxt = value(nxt[0]) if isinstance(nxt, list) else nxt
                    chain += 1
                    act = nxt
                keys.append("%s%s" % (k, "x%d" % chain if chain > 1 else ""))
            parts.append("aa=" + ",".join(keys))
        if "/A" in a:
            parts.append("action=" + action_text(a["/A"]))
        out.append(" ".join(parts))

    if "/Dests" in root:
        d = value(root["/Dests"])
        for k in d:
            out.append("dest %s %s" % (k, dest_text(d[k])))

    if "/Names" in root:
        names = value(root["/Names"])
        for tree in names:
            leaf = value(names[tree])
            arr = value(leaf.get("/Names", []))
            keys = [text(arr[i]) for i in range(0, len(arr), 2)]
            out.append("names %s %s" % (tree, "|".join(keys)))
            if tree == "/EmbeddedFiles":
                for i in range(0, len(arr), 2):
                    fs = value(arr[i + 1])
                    out.append("filespec %s %s" % (text(arr[i]), text(fs["/F"])))

    if "/OCProperties" in root:
        oc = value(root["/OCProperties"])
        d = value(oc["/D"])
        on = set(value(d.get("/ON", [])))
        names_of = {}
        for g in value(oc["/OCGs"]):
            names_of[g] = text(value(g)["/Name"])
            out.append("ocg %s %s" % (names_of[g], "on" if g in on else "off"))

        def order(arr):
            res = []
            for x in value(arr):
                if isinstance(x, list):
                    res.append("[" + order(x) + "]")
                elif x in names_of:
                    res.append(names_of[x])
                else:
                    res.append(text(x))
            return " ".join(res)

        out.append("order " + order(d.get("/Order", [])))
    print("\n".join(out))


main()
