#!/usr/bin/env python3
"""Writes a synthetic .dup firmware file of a given size.

The firmware bytes are pseudo-random from a seed, so the same arguments give
the same file. Used for the test data of the .dup reader and for update
tests and benchmarks that need files of a realistic size.

  make_dup.py -o fw.dup --size 32768                  # content file, 130-byte blocks
  make_dup.py -o bm.dup --size 16384 --content none   # battery-monitor generation
  make_dup.py -o fw.dup --size 4096 --block 64 --product-ids 0xA040:0xA07F \
              --firmware-id 0x4163 --kxregs

The flash address of the first block is --address (default 0x1000); blocks
follow each other, and the image must fit below 0x10000.
"""

import argparse
import base64
import random
import sys

KXREGS = """  <kxregs>
    <kxreg label="is_mppt" productids="0x0300,0xA040:0xA07F" value="1" group="is_mppt"/>
    <kxreg label="absorption_voltage" is_mppt="1" get="0xEDF7" min="800" max="1700"/>
    <kxreg label="float_voltage" is_mppt="1" get="0xEDF6"/>
  </kxregs>
"""


def number(text):
    return int(text, 0)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("-o", "--output", required=True, help="file to write ('-': stdout)")
    parser.add_argument("--size", type=number, required=True, help="firmware bytes in total")
    parser.add_argument("--block", type=number, default=130, help="data bytes per block")
    parser.add_argument("--address", type=number, default=0x1000, help="address of the first block")
    parser.add_argument("--content", choices=["1", "2", "none"], default="1",
                        help="zcm.firmware.content; 'none' puts the blocks in zcm.blocks")
    parser.add_argument("--product-ids", default="0xA053", help="zcm.model.id")
    parser.add_argument("--firmware-id", type=number, default=0x4163,
                        help="zcm.firmware.id (written in decimal)")
    parser.add_argument("--description", default="Synthetic test firmware")
    parser.add_argument("--kxregs", action="store_true", help="embed a small settings description")
    parser.add_argument("--seed", type=number, default=1)
    args = parser.parse_args()

    if args.size <= 0 or args.block <= 0:
        sys.exit("size and block must be positive")
    if args.address + args.size > 0x10000:
        sys.exit("the image does not fit below 0x10000")

    rng = random.Random(args.seed)
    image = bytes(rng.getrandbits(8) for _ in range(args.size))
    nonce = "".join("%02X" % rng.getrandbits(8) for _ in range(40))

    container = "blocks" if args.content == "none" else "app"
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<zcm>",
             "  <model>",
             "    <description>%s</description>" % args.description,
             "    <id>%s</id>" % args.product_ids,
             "  </model>",
             "  <firmware>",
             "    <id>%d</id>" % args.firmware_id]
    if args.content != "none":
        lines.append("    <content>%s</content>" % args.content)
        lines.append("    <nonce>%s</nonce>" % nonce)
    lines += ["    <version>%d</version>" % (args.firmware_id & 0xFFF),
              "    <instance>1</instance>",
              "  </firmware>",
              '  <updater minver="1.0.0">',
              '    <rate baud="115200" br0="0x0B" mctl="0x00"/>',
              "  </updater>"]
    if args.kxregs:
        lines.append(KXREGS.rstrip("\n"))
    lines.append("  <%s>" % container)
    for offset in range(0, len(image), args.block):
        address = args.address + offset
        block = bytes([address & 0xFF, address >> 8]) + image[offset:offset + args.block]
        lines.append("    <block>%s</block>" % base64.b64encode(block).decode("ascii"))
    lines += ["  </%s>" % container, "</zcm>", ""]

    text = "\n".join(lines)
    if args.output == "-":
        sys.stdout.write(text)
    else:
        with open(args.output, "w", encoding="utf-8") as out:
            out.write(text)


if __name__ == "__main__":
    main()
