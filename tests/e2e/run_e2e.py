#!/usr/bin/env python3
"""Runs neocap on each case's argument vector (no shell between) and compares standard output,
standard error and exit status byte for byte."""

import argparse
import os
import shlex
import subprocess
import sys

import cases


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--exe", required=True, help="the neocap executable")
    parser.add_argument("--emulator", default="", help="command that runs the executable (wine)")
    parser.add_argument("--crlf", action="store_true", help="line ends are CR LF on this platform")
    return parser.parse_args()


class Runner:
    def __init__(self, options):
        self.command = shlex.split(options.emulator) + [options.exe]
        self.line_end = "\r\n" if options.crlf else "\n"
        self.passed = 0
        self.failures = []

    def expected(self, text):
        return text.replace("\n", self.line_end).encode("latin-1")

    def run(self, args, stdout=subprocess.PIPE):
        encoded = [a if isinstance(a, bytes) else a.encode("latin-1") for a in args]
        return subprocess.run(self.command + encoded, stdin=subprocess.DEVNULL, stdout=stdout,
                              stderr=subprocess.PIPE, timeout=60, check=False)

    def check(self, label, got, want):
        """got and want map stdout, stderr and status to what was seen and what is due."""
        mismatches = [f"{key}: got {got[key]!r}, want {want[key]!r}"
                      for key in want if got[key] != want[key]]
        if mismatches:
            self.failures.append((label, mismatches))
        else:
            self.passed += 1

    def report(self):
        for label, mismatches in self.failures:
            print(f"FAIL {label}")
            for line in mismatches:
                print(f"    {line[:600]}")
        print(f"e2e: {self.passed} passed, {len(self.failures)} failed")
        return 1 if self.failures else 0


def outcome(result):
    return {"stdout": result.stdout, "stderr": result.stderr, "status": result.returncode}


def run_table(runner):
    for label, args, stdout, status in cases.CASES:
        result = runner.run(args)
        runner.check(label, outcome(result),
                     {"stdout": runner.expected(stdout), "stderr": b"", "status": status})


def run_write_errors(runner):
    if not os.path.exists("/dev/full"):
        print("e2e: no /dev/full here; write-error cases skipped")
        return
    for label, args in cases.WRITE_ERROR_CASES:
        with open("/dev/full", "wb") as full:
            result = runner.run(args, stdout=full)
        runner.check(label, outcome(result),
                     {"stderr": runner.expected(cases.WRITE_ERROR_STDERR), "status": 1})


def main():
    runner = Runner(parse_args())
    run_table(runner)
    run_write_errors(runner)
    return runner.report()


if __name__ == "__main__":
    sys.exit(main())
