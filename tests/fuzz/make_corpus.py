#!/usr/bin/env python3
"""Writes the hand-made seed inputs of the fuzz corpus (see fuzz_run.h for the byte layout).

Run it from anywhere; it rewrites tests/fuzz/corpus/seed-*. Next to them, found-* are inputs
the fuzzer found that reach code none of the seeds reaches, kept as the fuzzer wrote them.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")

F1, F2, F3, F4, F5, ESC = 0, 1, 2, 3, 4, 5  # key selectors (c % 8)


def header(seed=0, clock=0, fail_from=None, pitch=0, counters=None):
    options = (1 if fail_from is not None else 0) | (pitch << 1) | (8 if counters else 0)
    out = struct.pack("<IIBB", seed, clock, options, fail_from or 0)
    if counters:
        out += struct.pack("<II", *counters)
    return out


def record(delta=None, keys=(), burst=0):
    """delta: None (0 ms), 16, 17, or ('b'|'w'|'d'|'s'|'m', value); keys: selectors or codes,
    each posted 16 ** burst times."""
    if delta is None:
        kind, payload = 0, b""
    elif delta == 16:
        kind, payload = 1, b""
    elif delta == 17:
        kind, payload = 2, b""
    else:
        tag, value = delta
        kind, fmt = {"b": (3, "<B"), "w": (4, "<H"), "d": (5, "<I"), "s": (6, "<B"),
                     "m": (7, "<H")}[tag]
        payload = struct.pack(fmt, value)
    out = bytes([kind | (len(keys) << 3) | (burst << 6)]) + payload
    for key in keys:
        if isinstance(key, tuple):  # ("raw", code): any 32-bit virtual-key code
            out += bytes([0x80]) + struct.pack("<I", key[1])
        else:
            out += bytes([key])
    return out


def frames(count, delta=16, keys_at=None):
    keys_at = keys_at or {}
    return b"".join(record(None if k == 0 else delta, keys_at.get(k, ())) for k in range(count))


SEEDS = {
    # Every mode in turn at a steady 16 ms, ending with Escape.
    "seed-modes": header(seed=1700000000)
    + frames(120, 16, {2: [F1], 8: [F1], 12: [F4], 20: [F5], 30: [F4], 40: [F1], 44: [F2],
                       50: [F3], 80: [F2], 90: [F4, F5], 100: [F3], 118: [ESC]}),
    # Auto search with the clock started 300 ms before its wrap.
    "seed-wrap": header(seed=4357, clock=0xFFFFFFFF - 300)
    + frames(60, 17, {0: [F3], 30: [F2]}),
    # The lock is refused from pass 5 on: the error box and exit code 2.
    "seed-lock": header(seed=12345, fail_from=5) + frames(12, 16, {2: [F5]}),
    # Long frames: 1.6 s, minutes and a 32-bit delta, during auto search and the statistics.
    "seed-long": header(seed=99)
    + record(None, [F3]) + record(("w", 1600)) + record(16) + record(16)
    + record(("m", 5), [F3]) + record(("s", 250), [F5]) + record(("d", 0xFFFFFFF0))
    + record(("w", 250)) + record(16) + record(("m", 65535)) + record(16),
    # Body counters just below the wrap, shown with the suffix.
    "seed-counters": header(seed=7, counters=(0xFFFFFFF0, 9_999_990))
    + frames(10, 16, {0: [F4]}),
    # A wide pitch, codes with high bits, a raw Escape, F7, code 14 and a burst of F2.
    "seed-keys": header(seed=31337, pitch=3)
    + frames(30, 17, {1: [("raw", 0x100070)], 3: [("raw", 0xFFFFFFFF)], 5: [("raw", 0x1B)],
                      7: [0x37], 9: [0x0E], 11: [F2, F2, F2, F2, F2, F2, F2]}),
    # 4096 copies of F2 fill the message queue; the refused lock's quit request must survive.
    "seed-flood": header(seed=8, fail_from=3)
    + record(None, [F2], burst=3) + record(16, [ESC]) + frames(20, 16)[1:],
    # Escape in the very first pass.
    "seed-escape": header() + record(None, [ESC]),
}


def main():
    os.makedirs(CORPUS, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(CORPUS, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
