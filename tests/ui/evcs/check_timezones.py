#!/usr/bin/env python3
"""Checks the time-zone table the charging station's date and time pages
offer: its regions in order, the number of countries, zones and places, and
the form of every code, label and rule. Exits 1 with the faults found."""
import json
import re
import sys

REGIONS = ["Africa", "America", "Antarctica", "Arctic", "Asia", "Atlantic", "Australia",
           "Europe", "Indian", "Pacific", "Etc"]
LABEL = re.compile(r"^GMT( [+-]\d\d:\d\d)?$")
# A POSIX TZ rule: a name (letters or <...>), an offset, optionally a summer
# name, offset and the two change rules.
NAME = r"(?:[A-Za-z]{3,}|<[+-]?[0-9A-Za-z]+>)"
OFFSET = r"[+-]?\d{1,2}(?::\d\d){0,2}"
CHANGE = r"M\d{1,2}\.\d\.\d(?:/-?\d{1,2}(?::\d\d)?)?"
RULE = re.compile(rf"^{NAME}{OFFSET}(?:{NAME}(?:{OFFSET})?,{CHANGE},{CHANGE})?$")


def main(path):
    with open(path, encoding="utf-8") as f:
        table = json.load(f)
    faults = []
    regions = table.get("regions", [])
    if [r.get("name") for r in regions] != REGIONS:
        faults.append("regions: %s" % [r.get("name") for r in regions])
    countries = [c for r in regions for c in r.get("countries", [])]
    zones = [z for r in regions for z in r.get("timezones", [])]
    places = [p for z in zones for p in z.get("entities", [])]
    for what, found, wanted in (("country rows", len(countries), 228), ("zones", len(zones), 114),
                                ("places", len(places), 172),
                                ("distinct countries", len({c["code"] for c in countries}), 227)):
        if found != wanted:
            faults.append("%s: %d, not %d" % (what, found, wanted))
    for c in countries:
        if not re.fullmatch(r"[A-Z]{2}", c.get("code", "")):
            faults.append("country code of %s: %r" % (c.get("name"), c.get("code")))
    for r in regions:
        names = [z["name"] for z in r.get("timezones", [])]
        if len(names) != len(set(names)):
            faults.append("zone names repeat in %s" % r["name"])
    for z in zones:
        if not LABEL.match(z.get("labelGMT", "")):
            faults.append("label of %s: %r" % (z.get("name"), z.get("labelGMT")))
        if not RULE.match(z.get("timezone", "")):
            faults.append("rule of %s: %r" % (z.get("name"), z.get("timezone")))
    divided = [c for c in countries if "subregions" in c]
    if [(c["code"], [s["code"] for s in c["subregions"]]) for c in divided] != [("GB", [1, 2])]:
        faults.append("subregions: %s" % divided)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
