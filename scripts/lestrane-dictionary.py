#!/usr/bin/env python3
"""Writes the switching box's registers and items into the shared
dictionaries: 24 outputs and 16 inputs with a register per record kind and
channel, and the module's own values. Each item is scoped to the box's
product id, so no other product gains these paths.

Run from the repository root after changing the layout below; entries it wrote
before are replaced, everything else in the files stays as it is:
    python3 scripts/lestrane-dictionary.py
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
DEFS = ROOT / "ext" / "shared-definitions" / "json"
PRODUCT = "0xC0B0"
PREFIX = "KX_REG_DS_"
OUTPUTS = 24
INPUTS = 16

# register name suffix, first id, register fields (type, translator), then
# the items: path below the channel, field index or None for a plain value
OUTPUT_RECORDS = [
    ("STATUS", 0xE606, ("block", "lestrane_output_status"),
     [("/Dimming", 0, "%"), ("/State", 1, None), ("/Status", 2, None)]),
    ("CFG_MODE", 0xE61E, ("block", "lestrane_output_cfg_mode"),
     [("/Settings/SwitchMode", 0, None), ("/Settings/DimMode", 1, None),
      ("/Settings/FuseDetection", 2, None), ("/Settings/StartupDimming", 3, "%"),
      ("/Settings/StartupState", 4, None), ("/Settings/Polarity", 5, None)]),
    ("CFG_LIMITS", 0xE636, ("block", "lestrane_output_cfg_limits"),
     [("/Settings/OutputLimitMinRaw", 0, None), ("/Settings/OutputLimitMaxRaw", 1, None)]),
    ("UI_CONFIG", 0xE696, ("block", "lestrane_output_ui_config"),
     [("/Settings/Type", 0, None), ("/Settings/Function", 1, None),
      ("/Settings/ShowUIControl", 2, None)]),
    ("CUSTOM_NAME", 0xE64E, ("string", None), [("/Settings/CustomName", None, None)]),
    ("GROUP", 0xE666, ("string", None), [("/Settings/Group", None, None)]),
]
INPUT_RECORDS = [
    ("STATUS", 0xE6FA, ("block", "lestrane_input_status"), [("/Value", 0, None)]),
    ("CFG_MODE", 0xE70A, ("block", "lestrane_input_cfg_mode"),
     [("/Settings/DigitalInputMode", 0, None), ("/Settings/Invert", 1, None)]),
    ("UI_CONFIG", 0xE74A, ("block", "lestrane_input_ui_config"),
     [("/Settings/Type", 0, None), ("/Settings/ShowUIInput", 1, None)]),
    ("CUSTOM_NAME", 0xE71A, ("string", None), [("/Settings/CustomName", None, None)]),
    ("GROUP", 0xE72A, ("string", None), [("/Settings/Group", None, None)]),
]
MODULE = [
    # name, id, register fields, path, unit
    ("HW_OUTPUT_SWITCHABLE", 0xE601, {"type": "un32", "flags": ["readonly"]},
     "/Hw/OutputSwitchable", None),
    ("HW_OUTPUT_DIMMABLE", 0xE602, {"type": "un32", "flags": ["readonly"]},
     "/Hw/OutputDimmable", None),
    ("MODULE_FAN_SPEED", 0xE780, {"type": "un8", "flags": ["readonly"]}, "/ModuleFanSpeed", "%"),
    ("MODULE_VOLTAGE", 0xE785,
     {"type": "sn32", "scale": 1000, "display_decimals": 2, "flags": ["readonly"]},
     "/ModuleVoltage", "V"),
]


def build():
    regs, items = [], []

    def item(path, reg, field, unit):
        ref = reg if field is None else "%s[%d]" % (reg, field)
        entry = {"name": path.strip("/").replace("/", " "), "path": path,
                 "kxreg": {PRODUCT: ref, "others": ""}}
        if unit:
            entry["unit"] = unit
        items.append(entry)

    for name, rid, fields, path, unit in MODULE:
        reg = PREFIX + name
        regs.append(dict({"id": "0x%04X" % rid, "name": reg, "group": "switching box"}, **fields))
        item(path, reg, None, unit)
    for kind, count, records, root in (("OUTPUT", OUTPUTS, OUTPUT_RECORDS, "/SwitchableOutput/"),
                                       ("INPUT", INPUTS, INPUT_RECORDS, "/GenericInput/")):
        for n in range(count):
            for suffix, first, (rtype, translator), paths in records:
                reg = "%s%s_%d_%s" % (PREFIX, kind, n, suffix)
                entry = {"id": "0x%04X" % (first + n), "name": reg, "type": rtype,
                         "group": "switching box"}
                if translator:
                    entry["translate_function"] = translator
                regs.append(entry)
                for path, field, unit in paths:
                    item("%s%02d%s" % (root, n, path), reg, field, unit)
    return regs, items


def replace(path, key, fresh, owned):
    doc = json.loads(path.read_text())
    kept = [e for e in doc[key] if not owned(e)]
    # The generated block goes where the first old entry stood, so a diff
    # shows it in one place.
    at = next((i for i, e in enumerate(doc[key]) if owned(e)), len(kept))
    doc[key] = kept[:at] + fresh + kept[at:]
    path.write_text(json.dumps(doc, indent=2, ensure_ascii=False) + "\n")


def main():
    regs, items = build()
    replace(DEFS / "kxregs.json", "kxregs", regs, lambda e: e["name"].startswith(PREFIX))

    def ours(e):
        k = e.get("kxreg")
        refs = k.values() if isinstance(k, dict) else [k] if isinstance(k, str) else k
        return any(isinstance(r, str) and r.startswith(PREFIX) for r in refs)

    replace(DEFS / "item_list.json", "items", items, ours)


if __name__ == "__main__":
    main()
