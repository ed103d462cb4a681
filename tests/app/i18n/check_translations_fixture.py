#!/usr/bin/env python3
"""The translation checker on a small file with one fault of each kind:
it must list exactly these, and pass the sound entry."""
import subprocess
import sys

checker, fixture = sys.argv[1], sys.argv[2]
expected = {
    ("Lost placeholder %1", "placeholders -, source %1"),
    ("See <a href=\"https://example.invalid/manual\">the manual</a>", "tags"),
    ("Plain text", "tags"),
    ("Empty", "empty translation"),
    ("%n device(s)", "2 numerus forms, ru has 3"),
    (" to learn more.", "edge spaces none, source leading"),
}


def run(*args):
    return subprocess.run([sys.executable, checker, *args, fixture], capture_output=True, text=True)


def listed(output, source, problem):
    return any(source[:59] in line and problem in line for line in output.splitlines())


result = run("--in-progress", "ru")
failures = [f"not listed: {s!r} ({p})" for s, p in expected if not listed(result.stdout, s, p)]
if result.returncode != 1:
    failures.append(f"exit status {result.returncode}, expected 1")
if "Sound translation" in result.stdout or "Not done yet" in result.stdout:
    failures.append("a sound or merely unfinished entry was listed")
if len([l for l in result.stdout.splitlines() if l.startswith("ru ")]) != len(expected):
    failures.append("other entries were listed")
# Once the language is no longer in progress, unfinished entries count.
if not listed(run("--in-progress", "").stdout, "Not done yet", "unfinished"):
    failures.append("unfinished entry of a finished language not listed")
if failures:
    print(result.stdout)
    sys.exit("\n".join(failures))
