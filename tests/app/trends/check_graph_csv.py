#!/usr/bin/env python3
"""Checks the graph view's export against the trends manager's own series.

Usage: check_graph_csv.py GRAPH.csv GRAPH.json MODE

GRAPH.json holds the exported columns (label, unit, decimals, register,
computed power or current), the view's settings and, per register, the
manager's series as lists of {timestamps, values}. The file must read with
Python's csv module: a header of "Local date" and one cell per column, then
one row per time at which any exported register holds a sample, ascending,
each value the manager's (computed ones from their two registers), "--" where
the register holds none at that time, and a source's current turned in sign.
"""
import csv
import json
import math
import sys
from datetime import datetime


def samples(series):
    out = {}
    for part in series:
        for ts, value in zip(part["timestamps"], part["values"]):
            out[int(ts)] = value
    return out


def main():
    csv_path, json_path, mode = sys.argv[1:4]
    with open(json_path, encoding="utf-8") as f:
        meta = json.load(f)
    with open(csv_path, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))
    problems = []
    columns = meta["columns"]
    stored = {int(reg): samples(series) for reg, series in meta["series"].items()}

    header = ["Local date"] + [c["label"] + ("(" + c["unit"] + ")" if c["unit"] else "") for c in columns]
    if rows[0] != header:
        problems.append("header %r, expected %r" % (rows[0], header))

    voltage_current = [int(r) for r in meta["voltageAndCurrent"]]
    voltage_power = [int(r) for r in meta["voltageAndPower"]]
    times = set()
    for c in columns:
        regs = [c["kxreg"]]
        if c["power"]:
            regs = voltage_current
        elif c["current"]:
            regs = voltage_power
        for reg in regs:
            times.update(stored.get(reg, {}).keys())
    times = sorted(times)
    if len(rows) - 1 != len(times):
        problems.append("%d rows for %d sample times" % (len(rows) - 1, len(times)))

    def expected(column, ts):
        def at(reg):
            return stored.get(reg, {}).get(ts)
        if column["power"]:
            v, i = at(voltage_current[0]), at(voltage_current[1])
            return None if v is None or i is None else math.ceil(v * i)
        if column["current"]:
            # No voltage, or none stored at that time, reads as no current.
            v, p = at(voltage_power[0]), at(voltage_power[1])
            if v is None or v == 0:
                return 0
            return None if p is None else p / v
        value = at(column["kxreg"])
        if value is not None and meta["invertCurrent"] and column["kxreg"] == voltage_current[1]:
            value = -value
        return value

    dashes = 0
    inverted = 0
    for row, ts in zip(rows[1:], times):
        when = datetime.fromtimestamp(ts).strftime("%Y-%m-%d %H:%M:%S")
        if row[0] != when:
            problems.append("row for %d dated %r, expected %r" % (ts, row[0], when))
        for cell, column in zip(row[1:], columns):
            want = expected(column, ts)
            if want is None:
                dashes += 1
                if cell != "--":
                    problems.append("%s at %d: %r where the register holds no sample" % (column["label"], ts, cell))
                continue
            if meta["invertCurrent"] and column["kxreg"] == voltage_current[1] and want != 0:
                inverted += 1
            tolerance = 0.5 * 10 ** -column["decimals"] + 1e-6
            try:
                ok = abs(float(cell) - want) <= tolerance and len(cell.partition(".")[2]) == column["decimals"]
            except ValueError:
                ok = False
            if not ok:
                problems.append("%s at %d: %r, the manager holds %r" % (column["label"], ts, cell, want))
        if len(row) != len(header):
            problems.append("row for %d has %d cells" % (ts, len(row)))
        if len(problems) > 20:
            break

    # What each simulated device makes sure of.
    if mode == "source" and (not meta["invertCurrent"] or inverted == 0):
        problems.append("the source's current was not turned in sign")
    if mode == "solar" and dashes == 0:
        problems.append("no missing value: the battery current is not stored by this charger")
    if len(times) < 100:
        problems.append("only %d sample times" % len(times))

    for p in problems[:20]:
        print(p)
    if problems:
        return 1
    print("export: %d rows, %d columns, %d missing cells, %d turned in sign" % (len(times), len(columns), dashes, inverted))
    return 0


if __name__ == "__main__":
    sys.exit(main())
