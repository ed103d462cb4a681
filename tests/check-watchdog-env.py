#!/usr/bin/env python3
"""Checks Qt Test's watchdog variable on every ctest entry of a build folder.

Usage: check-watchdog-env.py CTEST BUILD_DIR

An entry that sets QTEST_FUNCTION_TIMEOUT sets its own limit in milliseconds
(a limit changed after tc_set_test_env would leave the watchdog to end the
run before ctest does, or keep a value nothing meant), and no benchmark
(label bench) sets it: they are no Qt Test programs, so nothing reads it.
"""

import json
import subprocess
import sys


def main():
    ctest, build_dir = sys.argv[1:3]
    listing = subprocess.run(
        [ctest, "--show-only=json-v1"], cwd=build_dir, check=True, capture_output=True, text=True
    )
    faults = []
    for test in json.loads(listing.stdout)["tests"]:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        watchdog = [
            e.split("=", 1)[1]
            for e in properties.get("ENVIRONMENT", [])
            if e.startswith("QTEST_FUNCTION_TIMEOUT=")
        ]
        if not watchdog:
            continue
        name, limit = test["name"], properties.get("TIMEOUT")
        if "bench" in properties.get("LABELS", []):
            faults.append(f"{name}: a benchmark, given QTEST_FUNCTION_TIMEOUT={watchdog[-1]}")
        elif limit is None or int(watchdog[-1]) != round(float(limit) * 1000):
            faults.append(f"{name}: QTEST_FUNCTION_TIMEOUT={watchdog[-1]} beside a limit of {limit} s")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
