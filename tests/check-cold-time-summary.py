#!/usr/bin/env python3
"""Checks the stage summary that scripts/ci-cold-time.sh reads off a run's log.

Usage: check-cold-time-summary.py SCRIPT

The log below is of the form the script keeps (each line of the test command
numbered with the seconds since the start): three stages that ended with
their times, one that was still running when the command was ended, the
list of skipped test functions and the failed stages. Only the stages are
stages: the list's heading and its lines are not.
"""

import os
import subprocess
import sys
import tempfile

LOG = """\
     0 
     0 === format ===
     3 === time: format: 3 s wall, 2 s CPU ===
     3 
     3 === build and test ===
   812 Test project /tmp/tc-cold.x/src/build-test
  2101 100% tests passed, 0 tests failed out of 492
  2122 === time: build and test: 2122 s wall, 3980 s CPU, with the sanitizer build in the background (992 s wall, 1900 s CPU) ===
  2122 
  2122 === sanitizers (ASan + UBSan) ===
  2122 === time: sanitizer build, beside the tests: 992 s wall, 1900 s CPU ===
  2122 Test project /tmp/tc-cold.x/src/build-asan
  2122 100% tests passed, 0 tests failed out of 160
  2122 === time: sanitizer tests, beside the tests: 401 s wall, 120 s CPU ===
  2123 === time: sanitizers (ASan + UBSan): 1 s wall, 2020 s CPU, with the sanitizer build and tests in the background (1393 s wall, 2020 s CPU) ===
  2123 
  2123 === fuzzers ===
  2130 
  2130 === test functions skipped in every stage that ran them ===
  2130   TestKeychain::locked(): no keyring in this session (build-asan)
  2130 === not a stage ===
  2130 
  2130 === failed: fuzzers ===
"""

EXPECTED = """\
format                       3 s wall, 2 s CPU
build and test               2122 s wall, 3980 s CPU, with the sanitizer build in the background (992 s wall, 1900 s CPU)  (build 809 s wall, then tests)
sanitizers (ASan + UBSan)    1 s wall, 2020 s CPU, with the sanitizer build and tests in the background (1393 s wall, 2020 s CPU)
fuzzers                      (did not finish)
sanitizer build, beside the tests: 992 s wall, 1900 s CPU
sanitizer tests, beside the tests: 401 s wall, 120 s CPU
failed: fuzzers
"""


def main():
    script = sys.argv[1]
    with tempfile.NamedTemporaryFile("w", suffix=".log", delete=False) as log:
        log.write(LOG)
    try:
        result = subprocess.run(
            [script, "--summary", log.name], capture_output=True, text=True, check=False
        )
    finally:
        os.unlink(log.name)
    if result.returncode != 0 or result.stdout != EXPECTED:
        print(f"exit status {result.returncode}, stderr:\n{result.stderr}")
        print(f"summary:\n{result.stdout}\nexpected:\n{EXPECTED}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
