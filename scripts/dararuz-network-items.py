#!/usr/bin/env python3
"""Writes the register and item definitions of a DA.Raruz network member's
lists: the devices in range (26 entries, two per register), the received
registers (64 entries, four per register) and the transmitted registers (30
entries, ten per register). Every entry field is an item of its own, so the
446 paths are spelled out here once rather than typed by hand.

Edits ext/shared-definitions/json/kxregs.json and item_list.json in place,
touching only these entries and keeping the files' layout; run it again
after changing the lists:
    python3 scripts/dararuz-network-items.py
"""
import json
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parent.parent
JSON_DIR = ROOT / "ext" / "shared-definitions" / "json"
KXREGS = JSON_DIR / "kxregs.json"
ITEMS = JSON_DIR / "item_list.json"

# list path, register base name, first register, registers, entries per
# register, fields before the first entry, entry fields
LISTS = [
    ("/BleNetwork/Transmitting", "KX_REG_BLE_TRANSMITTING_KXREGS", 0xEC17, 3, 10, 0, ["Kxreg", "Priority"]),
    ("/BleNetwork/Receiving", "KX_REG_BLE_RECEIVING_KXREGS", 0xEC20, 16, 4, 0,
     ["Kxreg", "TimeAgo", "Priority", "SenderId"]),
    ("/BleNetwork/DevicesInRange", "KX_REG_BLE_DEVICES_IN_RANGE", 0xEC31, 13, 2, 1,
     ["Address", "ProductId", "TimeAgo", "AppVersion", "Rssi"]),
]
TRANSLATORS = {
    "KX_REG_BLE_TRANSMITTING_KXREGS": "ble_transmitting_kxregs",
    "KX_REG_BLE_RECEIVING_KXREGS": "ble_receiving_kxregs",
    "KX_REG_BLE_DEVICES_IN_RANGE": "ble_devices_in_range",
}


def register_name(base, block, per_register):
    # The first register keeps its old name; the others carry their first entry.
    return base if block == 0 else "%s_%d" % (base, block * per_register)


def kxreg_block(reg_id, name, translator):
    return ('    {\n'
            '      "id": "0x%04X",\n'
            '      "name": "%s",\n'
            '      "translate_function": "%s",\n'
            '      "description": "reaches the %s translator",\n'
            '      "type": "block"\n'
            '    }' % (reg_id, name, translator, translator))


def item_block(path, kxreg):
    name = " ".join(p for p in path.split("/") if p)
    return ('    {\n'
            '      "name": "%s",\n'
            '      "path": "%s",\n'
            '      "kxreg": "%s"\n'
            '    }' % (name, path, kxreg))


ENTRY = re.compile(r'    \{\n(?:      .*\n)+?    \}(?:,\n|\n)')


def blocks(text):
    """The top-level entries of a definitions file, with their spans."""
    return [(m.start(), m.end(), m.group(0)) for m in ENTRY.finditer(text)]


def rewrite(text, is_ours, generated):
    """Drops the entries is_ours() picks and puts the generated ones where
    the first of them stood."""
    found = [b for b in blocks(text) if is_ours(json.loads(b[2].rstrip().rstrip(",")))]
    if not found:
        raise SystemExit("no entry to replace")
    out = []
    last = 0
    for i, (start, end, _) in enumerate(found):
        out.append(text[last:start])
        if i == 0:
            out.append(",\n".join(generated) + ",\n")
        last = end
    out.append(text[last:])
    result = "".join(out)
    json.loads(result)
    return result


def main():
    names = set()
    kxregs = []
    items = []
    for path, base, first, count, per_register, leading, fields in LISTS:
        for block in range(count):
            name = register_name(base, block, per_register)
            names.add(name)
            kxregs.append(kxreg_block(first + block, name, TRANSLATORS[base]))
            for e in range(per_register):
                entry = block * per_register + e
                for f, field in enumerate(fields):
                    index = leading + e * len(fields) + f
                    items.append(item_block("%s/%d/%s" % (path, entry, field), "%s[%d]" % (name, index)))

    ours = re.compile(r"^(KX_REG_BLE_TRANSMITTING_KXREGS|KX_REG_BLE_RECEIVING_KXREGS|KX_REG_BLE_DEVICES_IN_RANGE)(_\d+)?(\[\d+\])?$")
    KXREGS.write_text(rewrite(KXREGS.read_text(), lambda e: bool(ours.match(e.get("name", ""))), kxregs))
    ITEMS.write_text(rewrite(ITEMS.read_text(),
                             lambda e: isinstance(e.get("kxreg"), str) and bool(ours.match(e["kxreg"])), items))


if __name__ == "__main__":
    main()
