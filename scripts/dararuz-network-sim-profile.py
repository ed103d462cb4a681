#!/usr/bin/env python3
"""Writes the simulator's profile of a Quendo XS converter that is a member
of a DA.Raruz network, tests/sim/registers-buckboost-network.json: the
converter of registers-buckboost.json, plus its network membership and the
lists it reports on the network, each register with the bytes a device
sends for it.

In range: the converter itself, a battery monitor heard 6 s ago whose
address reads "HQ24wwMON01" and a charger whose address carries no year.
It broadcasts battery voltage and temperature, takes the battery current
from the monitor and charges in step with the charger (register 0xEC3E,
parallel operation, which the charger shares). Lists end at their all-ones key; the registers past the
end carry nothing but that.

Run from the repository root after changing it; the output is kept in git:
    python3 scripts/dararuz-network-sim-profile.py
"""
import importlib.util
import pathlib
import struct

from simprofile import NA16, NA32, reg

HERE = pathlib.Path(__file__).resolve().parent


def _load(name, file):
    spec = importlib.util.spec_from_file_location(name, HERE / file)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


buckboost = _load("buckboost_profile", "buckboost-sim-profile.py")
charger = buckboost.charger

# A network address's text is "HQ", a year (or "yy"), "ww" and five base-36
# characters of n = address + OFFSET (mod 2^32), n // 36^5 + 23 being the year.
OFFSET = 1755387904
BLOCK = 36 ** 5
DIGITS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"


def address(text):
    """The 32-bit address whose text is `text`."""
    year, tail = text[2:4], text[6:]
    n = 0
    for c in tail:
        n = n * 36 + DIGITS.index(c)
    if year != "yy":
        n += (int(year) - 23) * BLOCK
    return (n - OFFSET) % 2 ** 32


NETWORK_ID = "5a6b"
NETWORK_KEY = "00112233445566778899aabbccddeeff"
NETWORK_NAME = "Boat"
SELF = "HQ24wwQXS01"
MONITOR = "HQ24wwMON01"
CHARGER = "HQyywwCHG02"

# address text, product id, seconds since heard, firmware version, RSSI
IN_RANGE = [
    (SELF, 0xA3F0, 0, 0x0117FF, 127),
    (MONITOR, 0xA389, 6, 0x0417FF, -70),
    (CHARGER, 0xA053, 2, 0x0163FF, 127),
]
# register, priority
TRANSMITTING = [(0xED8D, 5), (0xEDEC, 5)]
# register, seconds since received, priority, sender
RECEIVING = [(0xED8C, 1, 5, MONITOR), (0xEC3E, 2, 5, CHARGER)]

IN_RANGE_REGISTERS = 13
RECEIVING_REGISTERS = 16
TRANSMITTING_REGISTERS = 3


def in_range_payload(block):
    """Register 0xEC31 + block: a format byte and entries 2*block, 2*block+1."""
    out = b"\x01"
    for entry in IN_RANGE[2 * block:2 * block + 2]:
        text, pid, ago, version, rssi = entry
        out += struct.pack("<IHBIb", address(text), pid, ago, version, rssi) + b"\0" * 4
    while len(out) < 33:
        out += struct.pack("<I", NA32) + b"\xff" * 12
    return out


def receiving_payload(block):
    out = b""
    for kxreg, ago, priority, sender in RECEIVING[4 * block:4 * block + 4]:
        out += struct.pack("<HBBI", kxreg, ago, priority, address(sender))
    while len(out) < 32:
        out += struct.pack("<H", NA16) + b"\xff" * 6
    return out


def transmitting_payload(block):
    out = b""
    for kxreg, priority in TRANSMITTING[10 * block:10 * block + 10]:
        out += struct.pack("<HB", kxreg, priority)
    while len(out) < 30:
        out += struct.pack("<H", NA16) + b"\xff"
    return out


def numbered(base, block, per_register):
    # The first register of a list keeps the list's name; the others carry
    # the number of their first entry.
    return base if block == 0 else "%s_%d" % (base, block * per_register)


def network_registers():
    regs = [
        reg("KX_REG_BLE_NETWORK_ID", bytes=NETWORK_ID),
        reg("KX_REG_BLE_NETWORK_KEY", bytes=NETWORK_KEY),
        reg("KX_REG_BLE_NETWORK_NAME", bytes=NETWORK_NAME.encode().hex()),
        reg("KX_REG_BLE_NETWORK_NR_OF_TRANSMITTED", len(TRANSMITTING), access="ro"),
        reg("KX_REG_BLE_NETWORK_NR_OF_RECEIVED", len(RECEIVING), access="ro"),
        reg("KX_REG_BLE_NETWORK_DEVICES_IN_RANGE", len(IN_RANGE), access="ro"),
    ]
    regs += [reg(numbered("KX_REG_BLE_TRANSMITTING_KXREGS", b, 10), bytes=transmitting_payload(b).hex(),
                 access="ro") for b in range(TRANSMITTING_REGISTERS)]
    regs += [reg(numbered("KX_REG_BLE_RECEIVING_KXREGS", b, 4), bytes=receiving_payload(b).hex(),
                 access="ro") for b in range(RECEIVING_REGISTERS)]
    regs += [reg(numbered("KX_REG_BLE_DEVICES_IN_RANGE", b, 2), bytes=in_range_payload(b).hex(),
                 access="ro") for b in range(IN_RANGE_REGISTERS)]
    return regs


if __name__ == "__main__":
    charger.write("registers-buckboost-network.json",
                  "Quendo XS DC-DC converter in the DA.Raruz network \"Boat\" with a battery monitor and a "
                  "charger in range", "0xA3F0", "HQ2445QXS01", buckboost.registers() + network_registers())
