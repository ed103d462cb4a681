#!/usr/bin/env python3
"""Reads a trend backup as an outside tool would and checks its content.

Usage: check_tct.py FILE KXREG...  (the registers expected, in order)
"""
import base64
import json
import struct
import sys
import zlib


def main():
    path, expected = sys.argv[1], sys.argv[2:]
    raw = open(path, "rb").read()
    if not raw.startswith(b"TCCFH"):
        sys.exit("no container magic")
    (length,) = struct.unpack(">I", raw[5:9])
    text = zlib.decompress(raw[9:])
    if len(text) != length:
        sys.exit("stated length %d, content %d" % (length, len(text)))
    outer = json.loads(text)
    if outer.get("appName") != "TamseloConnect" or not outer.get("appversion"):
        sys.exit("outer object: %r" % sorted(outer))
    trends = outer["extendedData"]["trends"]
    if trends["version"] != 2 or trends["kxreg_map"] != expected:
        sys.exit("trends: version %r, registers %r" % (trends["version"], trends["kxreg_map"]))
    data = trends["data"]
    if not data["timeTuples"] or data["lastTimeRef"] <= 0:
        sys.exit("no time chain")
    bursts = data["burstData"]
    for index, register in enumerate(expected):
        entry = bursts[str(index)]
        if entry["kxregId"] != register or not entry["burstData"]:
            sys.exit("trend %d: %r" % (index, entry["kxregId"]))
        for record in entry["burstData"]:
            samples = base64.b64decode(record["data"], validate=True)
            if not samples or len(samples) % 2 or record["interval"] not in (60, 900):
                sys.exit("trend %d: bad record %r" % (index, record))
    print("ok")


if __name__ == "__main__":
    main()
