#!/usr/bin/env python3
"""The reference side of codecs_bench: zlib at levels 1, 6 and 9 on each part of the corpus.
Prints one line per part and level: part level size compress_seconds decompress_seconds, and
leaves zlib's stream beside the part as <part>.z<level> for our inflate to read."""
import sys
import time
import zlib

for path in sys.argv[1:]:
    with open(path, "rb") as f:
        data = f.read()
    for level in (1, 6, 9):
        best_c = best_d = float("inf")
        for _ in range(3):
            t = time.perf_counter()
            z = zlib.compress(data, level)
            best_c = min(best_c, time.perf_counter() - t)
            t = time.perf_counter()
            zlib.decompress(z)
            best_d = min(best_d, time.perf_counter() - t)
        with open(f"{path}.z{level}", "wb") as f:
            f.write(z)
        print(path, level, len(z), f"{best_c:.6f}", f"{best_d:.6f}")
