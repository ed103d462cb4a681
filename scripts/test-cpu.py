#!/usr/bin/env python3
"""Runs the ctest entries of a build folder and writes what each one spent:
wall seconds and CPU seconds (user + sys of the test and every process below
it that was waited for), so that the tests that load a small machine can be
told from those that mostly wait on clocks, ptys and processes.

    scripts/test-cpu.py build-test [-j 3] [--out cpu.tsv] [ctest selection...]

The selection is passed to `ctest --show-only=json-v1` as given (`-R tst_qml`,
`-L qml`, `-LE '^(serial_scan|fuzz)$'`). Each entry runs with ctest's own
command, folder, environment and time-out; entries that share a
RESOURCE_LOCK never run together, and the few with fixtures run one after
another in their set-up, use, clean-up order. The figures of every entry go
to --out (tab-separated, by CPU); the top CPU and wall consumers are printed.
Run it under `taskset` to give the tests the cores they would have in CI.
"""
import argparse
import json
import os
import signal
import subprocess
import sys
import threading
import time


def props(test):
    return {p["name"]: p["value"] for p in test.get("properties", [])}


def run_one(test, build_dir, default_timeout):
    p = props(test)
    env = dict(os.environ)
    for item in p.get("ENVIRONMENT", []):
        key, _, value = item.partition("=")
        env[key] = value
    timeout = p.get("TIMEOUT", default_timeout) or default_timeout
    t0 = time.monotonic()
    proc = subprocess.Popen(test["command"], cwd=p.get("WORKING_DIRECTORY", build_dir), env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    timer = threading.Timer(timeout, lambda: os.killpg(proc.pid, signal.SIGKILL))
    timer.start()
    _, status, usage = os.wait4(proc.pid, 0)
    timer.cancel()
    proc.returncode = os.waitstatus_to_exitcode(status)
    wall = time.monotonic() - t0
    skip = p.get("SKIP_RETURN_CODE")
    if proc.returncode == 0:
        result = "passed"
    elif skip is not None and proc.returncode == int(skip):
        result = "skipped"
    elif wall >= timeout:
        result = "timeout"
    else:
        result = "failed(%d)" % proc.returncode
    return wall, usage.ru_utime, usage.ru_stime, result


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("build_dir")
    ap.add_argument("-j", "--jobs", type=int, default=3)
    ap.add_argument("--out", default="test-cpu.tsv")
    ap.add_argument("--timeout", type=float, default=1500)
    args, selection = ap.parse_known_args()
    build_dir = os.path.abspath(args.build_dir)

    listing = subprocess.run(["ctest", "--show-only=json-v1", *selection], cwd=build_dir,
                             check=True, capture_output=True, text=True).stdout
    tests = [t for t in json.loads(listing)["tests"] if "command" in t]

    # The fixture sets are tiny: one lane, in ctest's set-up, use, clean-up order.
    def fixture_rank(t):
        p = props(t)
        if "FIXTURES_CLEANUP" in p:
            return 3
        if "FIXTURES_REQUIRED" in p:
            return 2 if "FIXTURES_SETUP" not in p else 1
        return 0

    fixtures = sorted((t for t in tests if any(k.startswith("FIXTURES_") for k in props(t))),
                      key=fixture_rank)
    # The costliest first, as ctest orders a first run by its COST.
    queue = sorted((t for t in tests if t not in fixtures),
                   key=lambda t: -float(props(t).get("COST", 0)))
    if fixtures:
        queue.insert(0, fixtures)

    locks = {}
    state = threading.Condition()
    held = set()
    results = []

    def lock_names(item):
        items = item if isinstance(item, list) else [item]
        names = set()
        for t in items:
            value = props(t).get("RESOURCE_LOCK", [])
            names.update(value if isinstance(value, list) else [value])
        return names

    def worker():
        while True:
            with state:
                while True:
                    if not queue:
                        return
                    pick = next((i for i, item in enumerate(queue) if not lock_names(item) & held), None)
                    if pick is not None:
                        break
                    state.wait()
                item = queue.pop(pick)
                names = lock_names(item)
                held.update(names)
            for t in item if isinstance(item, list) else [item]:
                wall, user, sys_, result = run_one(t, build_dir, args.timeout)
                with state:
                    results.append((t["name"], wall, user, sys_, result))
                    print("%-45s %7.1f s wall %7.1f s CPU  %s" % (t["name"], wall, user + sys_, result),
                          flush=True)
            with state:
                held.difference_update(names)
                state.notify_all()

    t0 = time.monotonic()
    threads = [threading.Thread(target=worker) for _ in range(args.jobs)]
    for th in threads:
        th.start()
    for th in threads:
        th.join()
    total_wall = time.monotonic() - t0

    results.sort(key=lambda r: -(r[2] + r[3]))
    with open(args.out, "w") as f:
        f.write("test\twall\tuser\tsys\tcpu\tcpu/wall\tresult\n")
        for name, wall, user, sys_, result in results:
            f.write("%s\t%.1f\t%.1f\t%.1f\t%.1f\t%.2f\t%s\n" % (name, wall, user, sys_, user + sys_,
                                                                (user + sys_) / wall if wall else 0,
                                                                result))
    cpu = sum(r[2] + r[3] for r in results)
    print("\n%d entries: %.0f s wall with %d jobs, %.0f s CPU (%s)" % (len(results), total_wall, args.jobs,
                                                                    cpu, args.out))
    print("\nmost CPU:")
    for name, wall, user, sys_, _ in results[:15]:
        print("  %-45s %7.1f s CPU %7.1f s wall" % (name, user + sys_, wall))
    print("\nmost wall, mostly waiting (CPU under half the wall time):")
    waiting = sorted((r for r in results if r[2] + r[3] < 0.5 * r[1]), key=lambda r: -r[1])
    for name, wall, user, sys_, _ in waiting[:15]:
        print("  %-45s %7.1f s wall %7.1f s CPU" % (name, wall, user + sys_))
    return 0 if all(r[4] in ("passed", "skipped") for r in results) else 1


if __name__ == "__main__":
    sys.exit(main())
