#!/usr/bin/env python3
"""Reference compressor and decompressor for the filter tests (test oracle only).

  zlib_oracle.py inflate-cases DIR   writes compressed cases and a manifest for the inflate tests
  zlib_oracle.py check-zlib Z IN     exit 0 when Z is a strict zlib stream whose content is IN
  zlib_oracle.py check-raw D IN      exit 0 when D is raw deflate data whose content is IN
  zlib_oracle.py check-zlib-dir DIR  check-zlib on every NAME.z / NAME.in pair named in DIR/manifest.txt
"""
import os
import random
import sys
import zlib


def text_corpus(n):
    words = (b"quadro certificazione sostituto imposta ritenute compensi redditi lavoro dipendente "
             b"addizionale regionale comunale acconto saldo codice fiscale 770 CU 2018 ").split()
    rnd = random.Random(7)
    out = bytearray()
    while len(out) < n:
        out += rnd.choice(words) + (b"\n" if rnd.random() < 0.1 else b" ")
    return bytes(out[:n])


def inputs():
    rnd = random.Random(42)
    return {
        "empty": b"",
        "one": b"A",
        "text": text_corpus(100_000),
        "random": bytes(rnd.getrandbits(8) for _ in range(300 * 1024)),
        "runs": b"".join(bytes([rnd.randrange(4)]) * rnd.randrange(1, 600) for _ in range(400)),
        "mixed": text_corpus(40_000) + bytes(rnd.getrandbits(8) for _ in range(20_000)) + b"\0" * 70_000,
    }


def compress(data, level, strategy, wbits=15, flush_every=0):
    c = zlib.compressobj(level, zlib.DEFLATED, wbits, 9, strategy)
    if not flush_every:
        return c.compress(data) + c.flush()
    out = bytearray()
    for at in range(0, max(len(data), 1), flush_every):
        out += c.compress(data[at:at + flush_every]) + c.flush(zlib.Z_FULL_FLUSH)
        out += c.flush(zlib.Z_FULL_FLUSH)  # a second flush: an empty stored block
    return bytes(out + c.flush())


def raw_decode(data):
    """The content and the bytes used, or None when zlib refuses the data."""
    d = zlib.decompressobj(-15)
    try:
        out = d.decompress(data)
    except zlib.error:
        return None
    return (out, len(data) - len(d.unused_data)) if d.eof else None


def inflate_cases(folder):
    os.makedirs(folder, exist_ok=True)
    manifest = []

    def put(name, form, compressed, expected, used=None):
        with open(os.path.join(folder, name + ".z"), "wb") as f:
            f.write(compressed)
        if expected is not None:
            with open(os.path.join(folder, name + ".out"), "wb") as f:
                f.write(expected)
        verdict = "ok" if expected is not None else "bad"
        manifest.append(f"{name}\t{form}\t{verdict}\t{len(compressed) if used is None else used}")

    strategies = {"default": zlib.Z_DEFAULT_STRATEGY, "filtered": zlib.Z_FILTERED, "fixed": zlib.Z_FIXED,
                  "huffman": zlib.Z_HUFFMAN_ONLY, "rle": zlib.Z_RLE}
    data = inputs()
    for iname, raw in data.items():
        for level in range(10):
            for sname, strategy in strategies.items():
                if sname != "default" and level not in (1, 6, 9):
                    continue
                put(f"{iname}-l{level}-{sname}", "zlib", compress(raw, level, strategy), raw)
        put(f"{iname}-flush", "zlib", compress(raw, 6, zlib.Z_DEFAULT_STRATEGY, flush_every=7000), raw)
        put(f"{iname}-raw", "raw", compress(raw, 6, zlib.Z_DEFAULT_STRATEGY, wbits=-15), raw)
        put(f"{iname}-smallwindow", "zlib", compress(raw, 9, zlib.Z_DEFAULT_STRATEGY, wbits=9), raw)

    # Damaged streams: bits flipped in raw deflate data; zlib's verdict is the expected one.
    rnd = random.Random(1)
    sources = [compress(data["text"][:3000], 6, zlib.Z_DEFAULT_STRATEGY, wbits=-15),
               compress(data["runs"][:3000], 1, zlib.Z_FIXED, wbits=-15),
               compress(data["mixed"][39_000:42_000], 9, zlib.Z_DEFAULT_STRATEGY, wbits=-15),
               compress(data["text"][:500], 0, zlib.Z_DEFAULT_STRATEGY, wbits=-15)]
    for k in range(600):
        src = bytearray(rnd.choice(sources))
        # Flip bits mostly near the front, where the block headers and code tables are.
        for _ in range(rnd.randrange(1, 4)):
            bit = rnd.randrange(min(len(src) * 8, 600 if rnd.random() < 0.7 else len(src) * 8))
            src[bit // 8] ^= 1 << (bit % 8)
        decoded = raw_decode(bytes(src))
        put(f"flip{k}", "raw", bytes(src), *(decoded or (None, 0)))
    with open(os.path.join(folder, "manifest.txt"), "w") as f:
        f.write("\n".join(manifest) + "\n")


def strict_zlib(z, expected):
    """None when z is a strict zlib stream of expected, else what is wrong."""
    try:
        got = zlib.decompress(z)  # strict: header, blocks and Adler-32
    except zlib.error as e:
        return str(e)
    d = zlib.decompressobj()
    d.decompress(z)
    if d.unused_data:
        return "bytes after the stream"
    if got != expected:
        return f"content differs: {len(got)} bytes against {len(expected)}"
    return None


def main():
    cmd = sys.argv[1]
    if cmd == "inflate-cases":
        inflate_cases(sys.argv[2])
        return 0
    if cmd == "check-zlib-dir":
        folder = sys.argv[2]
        bad = 0
        with open(os.path.join(folder, "manifest.txt")) as m:
            for name in m.read().split():
                with open(os.path.join(folder, name + ".z"), "rb") as f:
                    z = f.read()
                with open(os.path.join(folder, name + ".in"), "rb") as f:
                    expected = f.read()
                why = strict_zlib(z, expected)
                if why:
                    print(f"{name}: {why}")
                    bad += 1
        return 1 if bad else 0
    with open(sys.argv[2], "rb") as f:
        z = f.read()
    with open(sys.argv[3], "rb") as f:
        expected = f.read()
    if cmd == "check-zlib":
        why = strict_zlib(z, expected)
        if why:
            print(why)
            return 1
        return 0
    if cmd == "check-raw":
        decoded = raw_decode(z)
        if decoded is None or decoded[1] != len(z):
            print("not a raw deflate stream")
            return 1
        got = decoded[0]
    else:
        return 2
    if got != expected:
        print(f"content differs: {len(got)} bytes against {len(expected)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
