#!/usr/bin/env python3
"""Writes synthetic firmware files of every kind the program indexes.

Every file is made here from a seed; none comes from anywhere else.

  make_firmware.py -o DIR                    # one good file of each kind
  make_firmware.py -o DIR --count 100        # 100 of each kind (benchmarks)
  make_firmware.py -o DIR --broken           # adds one broken file of each kind
  make_firmware.py -o DIR --size 65536 --kinds xup

Kinds: xup, dup, vup, bup, bin, evcsup. File names carry the kind's own
conventions (the .bin and .evcsup names hold version and product id).
"""

import argparse
import base64
import os
import random
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
MAKE_DUP = os.path.join(HERE, "..", "transport", "dupfile", "make_dup.py")
KINDS = ["xup", "dup", "vup", "bup", "bin", "evcsup"]


def image(rng, size):
    return bytes(rng.getrandbits(8) for _ in range(size))


def xup(product, version, size, rng, rates=True, block=192):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<xup format="01.00.00">',
             "  <minUpdVersion>01.00.00</minUpdVersion>",
             "  <fwVersion>%02X.%02X.FF</fwVersion>" % (version >> 8, version & 0xFF),
             "  <productId>0x%04X</productId>" % product]
    if rates:
        lines += ["  <interface>", "    <kxdirect>"]
        lines += ['      <rate baud="%d"/>' % r for r in (19200, 38400, 57600, 115200, 230400, 460800)]
        lines += ["    </kxdirect>", "  </interface>"]
    lines += ['  <blob instance="0">',
              "    <fwVersion>%02X.%02X.FF</fwVersion>" % (version >> 8, version & 0xFF),
              "    <blockLength>%d</blockLength>" % block,
              "    <firmware>%s</firmware>" % base64.b64encode(image(rng, size)).decode(),
              "  </blob>", "</xup>", ""]
    return "\n".join(lines).encode()


def vup(product, version, size, rng):
    return struct.pack("<HHHHH6x", 0x9966, 16, product, 0, version) + image(rng, size)


def bup(product, version, size, rng):
    data = image(rng, size)
    pieces = [data[i:i + 120] for i in range(0, len(data), 120)]
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<bup bupVersion="1.00.00" minBupVersion="1.00.00">',
             "  <appVersion>%X.%02X.00</appVersion>" % (version >> 8, version & 0xFF),
             "  <productId>0x%04X</productId>" % product,
             "  <block>"]
    lines += ["    <firmware>%s</firmware>" % base64.b64encode(p).decode() for p in pieces]
    lines += ["  </block>", "</bup>", ""]
    return "\n".join(lines).encode()


def write(path, data):
    with open(path, "wb") as out:
        out.write(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("-o", "--output", required=True, help="folder to write into")
    parser.add_argument("--count", type=int, default=1, help="files of each kind")
    parser.add_argument("--size", type=lambda t: int(t, 0), default=2048, help="image bytes")
    parser.add_argument("--kinds", default=",".join(KINDS))
    parser.add_argument("--broken", action="store_true", help="add one broken file per kind")
    parser.add_argument("--product", type=lambda t: int(t, 0), default=0xA042)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()

    kinds = [k for k in args.kinds.split(",") if k]
    if any(k not in KINDS for k in kinds):
        sys.exit("unknown kind; known: " + ", ".join(KINDS))
    os.makedirs(args.output, exist_ok=True)
    rng = random.Random(args.seed)
    for n in range(args.count):
        product = args.product + (n % 4)
        version = 0x300 + n  # 3.00, 3.01, ...
        base = os.path.join(args.output, "fw%04d" % n)
        if "xup" in kinds:
            write(base + ".xup", xup(product, version, args.size, rng))
        if "vup" in kinds:
            write(base + ".vup", vup(product, version, args.size, rng))
        if "bup" in kinds:
            write(base + ".bup", bup(product, version, args.size, rng))
        if "bin" in kinds:
            write(os.path.join(args.output, "fw%04d.v%X_%02X.p0x%04X.bin"
                               % (n, version >> 8, version & 0xFF, product)),
                  image(rng, args.size))
        if "evcsup" in kinds:
            # The name's version digits are decimal text read as hexadecimal.
            write(os.path.join(args.output, "evcs_v%d.%02d_C0%02X.evcsup"
                               % (3 + n // 100, n % 100, 0x23 + n % 4)),
                  image(rng, args.size))
        if "dup" in kinds:
            subprocess.run([sys.executable, MAKE_DUP, "-o", base + ".dup",
                            "--size", str(min(args.size, 0xE000)),
                            "--product-ids", str(product),
                            "--firmware-id", str(0x4000 | version), "--seed", str(n + 1)],
                           check=True)
    if args.broken:
        broken = os.path.join(args.output, "broken")
        if "xup" in kinds:
            write(broken + ".xup", xup(args.product, 0x301, 64, rng)[:-40])
        if "vup" in kinds:
            write(broken + ".vup", b"\x99\x66\x10\x00")
        if "bup" in kinds:
            write(broken + ".bup", b"<bup bupVersion=")
        if "dup" in kinds:
            write(broken + ".dup", b"<zcm><model>")
        if "evcsup" in kinds:
            write(os.path.join(args.output, "evcs_vX_C024.evcsup"), b"x")
        if "bin" in kinds:
            write(os.path.join(args.output, "empty.v1_00.p0xA042.bin"), b"")


if __name__ == "__main__":
    main()
