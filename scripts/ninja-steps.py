#!/usr/bin/env python3
"""ninja-steps.py BUILD_DIR...: where a build's time went, by kind of step.

Reads each folder's .ninja_log (the last build's steps) and sums the time of
its steps per kind: library compiles (unity batches), test and benchmark
compiles, AutoMoc, the moc collection compiles, resources, QML tooling,
precompiled headers, archives and links. Run with one job per core, a step's
time is about its CPU time.
"""
import collections
import os
import sys


def kind(output):
    name = os.path.basename(output)
    if output.endswith(".gch") or "cmake_pch" in output:
        return "precompiled header"
    if "mocs_compilation" in output:
        return "moc collection compile"
    if "_autogen" in output or name.endswith(".moc") or name.startswith("moc_"):
        return "AutoMoc"
    if "qrc_" in output or "/.rcc/" in output:
        return "resource compile" if output.endswith(".o") else "rcc"
    if "qmlcache" in output:
        return "QML cache compile" if output.endswith(".o") else "qmlcachegen"
    if "qmltyperegistration" in output or name.endswith(".qmltypes") or name == "qmldir":
        return "QML type registration"
    if output.endswith(".o"):
        if "/Unity/" in output:
            return "library compile (unity batch)"
        top = output.split("/", 1)[0]
        return {"tests": "test compile", "bench": "benchmark compile",
                "fuzz": "fuzz target compile"}.get(top, "library compile (single file)")
    if output.endswith(".a"):
        return "archive"
    if "." not in name:
        return "link"
    return "other (generated files, copies)"


def summarise(folder):
    seen = set()
    totals = collections.defaultdict(lambda: [0, 0.0])
    with open(os.path.join(folder, ".ninja_log")) as log:
        for line in log:
            if line.startswith("#"):
                continue
            start, end, _mtime, output, command = line.rstrip("\n").split("\t")
            # A step with several outputs has one line per output.
            step = (start, end, command)
            if step in seen:
                continue
            seen.add(step)
            entry = totals[kind(output)]
            entry[0] += 1
            entry[1] += (int(end) - int(start)) / 1000
    whole = sum(t for _, t in totals.values()) or 1
    print(f"{folder}:")
    for name, (count, seconds) in sorted(totals.items(), key=lambda kv: -kv[1][1]):
        print(f"  {name:32s} {count:5d} steps {seconds:7.0f} s {100 * seconds / whole:5.1f} %")
    print(f"  {'all':32s} {sum(c for c, _ in totals.values()):5d} steps {whole:7.0f} s")


for folder in sys.argv[1:]:
    summarise(folder)
