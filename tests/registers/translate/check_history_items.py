#!/usr/bin/env python3
"""Checks the history items of the item list by their numbering.

A numbered history record (/History/Daily/12/MaxPower, /History/Cycle/3/...)
reads the register of its own number, at the element and with the unit every other number of
the same field has: a path wired to another day's register, or to another
element, shows up as the odd one out. Registers without a number (today's
and yesterday's own registers) are left alone.

Usage: check_history_items.py item_list.json
"""
import collections
import json
import re
import sys

PATH = re.compile(r"^/History/(\w+)/(\d+)/(.+)$")
NUMBERED = re.compile(r"^(.*?)_(\d+)(\[\d+\])?$")


def odd_ones(forms):
    """The members whose form is not the one most of their siblings share."""
    usual = max(forms, key=lambda k: len(forms[k]))
    return usual, [(form, n) for form, numbers in forms.items() if form != usual for n in numbers]


def main(path):
    with open(path, encoding="utf-8") as f:
        items = json.load(f)["items"]
    families = collections.defaultdict(dict)
    attributes = collections.defaultdict(lambda: collections.defaultdict(list))
    for item in items:
        m = PATH.match(item.get("path", ""))
        if m and "kxreg" in item:
            key, n = (m.group(1), m.group(3)), int(m.group(2))
            families[key][n] = item["kxreg"]
            rest = {k: v for k, v in item.items() if k not in ("name", "path", "kxreg")}
            attributes[key][json.dumps(rest, sort_keys=True)].append(n)

    faults = []
    for (kind, field), members in sorted(families.items()):
        forms = collections.defaultdict(list)
        for n, reg in sorted(members.items()):
            m = NUMBERED.match(reg)
            if not m:
                continue
            if int(m.group(2)) != n:
                faults.append(f"/History/{kind}/{n}/{field} reads {reg}, another record's register")
                continue
            forms[m.group(1) + "_N" + (m.group(3) or "")].append(n)
        if forms:
            usual, odd = odd_ones(forms)
            faults += [f"/History/{kind}/{n}/{field} reads {members[n]}, where the others read {usual}"
                       for _, n in odd]
    for (kind, field), kinds in sorted(attributes.items()):
        usual, odd = odd_ones(kinds)
        faults += [f"/History/{kind}/{n}/{field} has {form}, where the others have {usual}"
                   for form, n in odd]
    for fault in faults:
        print("FAIL:", fault)
    print(f"{len(families)} numbered history fields checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
