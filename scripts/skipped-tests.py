#!/usr/bin/env python3
"""Lists every test function that was skipped in every stage that ran it.

Usage: skipped-tests.py --stage NAME JUNIT... [--stage NAME JUNIT...]

Each JUNIT is a report of `ctest --output-junit` holding the whole output of
every test (`--test-output-size-passed` large enough). Qt Test and Qt Quick
Test print one line per function and data row: "PASS   : Case::function(row)",
"SKIP   : Case::function(row) reason", and so on. A function (a row of it,
where it has rows) is listed when each line that any stage printed for it is
a SKIP: skipped in one stage and run in another, it was checked. Each is
shown with the stages and ctest entries that skipped it and its reasons.
A second list names the functions skipped somewhere and where they passed,
so that a check that moved between stages can be seen where it ran.
The lists are there to be read; they fail nothing.
"""

import argparse
import re
import sys
import xml.etree.ElementTree as ElementTree

RESULT = re.compile(
    r"^(?P<kind>PASS|SKIP|FAIL!|XFAIL|XPASS|BPASS|BFAIL|BXPASS|BXFAIL)\s*: "
    r"(?P<function>\S+?\(.*?\))(?=\s|$)\s*(?P<message>.*)$"
)


def read_stage(paths):
    """The results that one stage's reports hold: (function, kind, message,
    entry) for each result line, and the reports that could not be read."""
    results, unread = [], []
    for path in paths:
        try:
            root = ElementTree.parse(path).getroot()
        except (OSError, ElementTree.ParseError) as error:
            unread.append(f"{path}: {error}")
            continue
        for case in root.iter("testcase"):
            entry = case.get("name", "?")
            for out in case.iter("system-out"):
                for line in (out.text or "").splitlines():
                    match = RESULT.match(line)
                    if match:
                        results.append(
                            (match["function"], match["kind"], match["message"].strip(), entry)
                        )
    return results, unread


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument(
        "--stage", nargs="+", action="append", required=True, metavar=("NAME", "JUNIT")
    )
    args = parser.parse_args()

    kinds = {}  # function -> every kind of line printed for it
    skips = {}  # function -> {(stage, entry, reason)}
    passes = {}  # function -> {(stage, entry)}
    for name, *paths in args.stage:
        results, unread = read_stage(paths)
        for problem in unread:
            print(f"  ({name}: no results read from {problem})")
        if not results and not unread:
            print(f"  ({name}: its reports hold no Qt Test results)")
        for function, kind, message, entry in results:
            kinds.setdefault(function, set()).add(kind)
            if kind == "SKIP":
                skips.setdefault(function, set()).add((name, entry, message))
            elif kind == "PASS":
                passes.setdefault(function, set()).add((name, entry))

    # The rows of one function that were skipped for one reason in the same
    # entries are shown together.
    groups = {}
    for row_id in (f for f, k in kinds.items() if k == {"SKIP"}):
        function, row = re.match(r"^(.*?)\((.*)\)$", row_id).groups()
        for stage, entry, reason in skips[row_id]:
            key = (function, reason or "no reason given")
            groups.setdefault(key, {"where": set(), "rows": set()})
            groups[key]["where"].add(f"{stage}: {entry}")
            if row:
                groups[key]["rows"].add(row)
    if not groups:
        print("  none")
    for (function, reason), group in sorted(groups.items()):
        print(f"  {function}(): {reason} ({', '.join(sorted(group['where']))})")
        if group["rows"]:
            print(f"      rows: {', '.join(sorted(group['rows']))}")

    print("\n  skipped in one stage or entry, passed in another:")
    moved = {}
    for row_id in (f for f in skips if f in passes):
        function, row = re.match(r"^(.*?)\((.*)\)$", row_id).groups()
        skipped_in = ", ".join(sorted({f"{s}: {e}" for s, e, _ in skips[row_id]}))
        passed_in = ", ".join(sorted({f"{s}: {e}" for s, e in passes[row_id]}))
        key = (function, skipped_in, passed_in)
        moved.setdefault(key, set())
        if row:
            moved[key].add(row)
    if not moved:
        print("    none")
    for (function, skipped_in, passed_in), rows in sorted(moved.items()):
        print(f"    PASS {function}() in {passed_in}; SKIP in {skipped_in}")
        if rows:
            print(f"        rows: {', '.join(sorted(rows))}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
