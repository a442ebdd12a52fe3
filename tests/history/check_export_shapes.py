#!/usr/bin/env python3
"""Reads the history's exports back with Python's csv module, as a spreadsheet program would.

Usage: check_export_shapes.py HISTORY_EXPORT_SHAPES

Runs the program (ExportShapes.cpp) into a temporary folder and fails when a shape is not what a reader
of CSV gets: a header and rows of one length each, names whole with their quotes, commas and line breaks,
ISO 8601 times, and every reading in its own sensor's place.
"""
import csv
import datetime
import os
import subprocess
import sys
import tempfile

A = ("28FF0A1B2C3D4E5F", 'Кухня, "север"')
B = ("10000801B2C3D4E5", "Улица")
C = ("28AA000000000001", "Улица")
D = ("28BB000000000002", "Подвал\r\nправый")

LONG = [
    ["2026-12-15T09:00:00", *A, "20.0", "-55.0", "125.0"],
    ["2026-12-15T09:00:00", *A, "20.1", "-55.0", "125.0"],
    ["2026-12-15T09:00:01", *A, "", "-55.0", "125.0"],
    ["2026-12-15T09:00:01", *B, "-3.5", "-55.0", "125.0"],
    ["2026-12-15T09:00:02", *A, "21.5", "10.0", "30.0"],
    ["2026-12-15T09:00:03", *B, "-4.0", "-55.0", "125.0"],
    ["2026-12-15T09:00:03", *C, "5.0", "-55.0", "125.0"],
]
WIDE_HEADER = ["datetime", A[1], f"{B[1]} ({B[0]})", f"{C[1]} ({C[0]})", D[1]]
WIDE = [
    ["2026-12-15T09:00:00", "20.0", "", "", ""],
    ["2026-12-15T09:00:00", "20.1", "", "", ""],
    ["2026-12-15T09:00:01", "", "-3.5", "", ""],
    ["2026-12-15T09:00:02", "21.5", "", "", ""],
    ["2026-12-15T09:00:03", "", "-4.0", "5.0", ""],
]
ONE = [
    ["datetime", "temperature", "low_limit", "high_limit"],
    ["2026-12-15T09:00:00", "20.0", "-55.0", "125.0"],
    ["2026-12-15T09:00:00", "20.1", "-55.0", "125.0"],
    ["2026-12-15T09:00:01", "", "-55.0", "125.0"],
    ["2026-12-15T09:00:02", "21.5", "10.0", "30.0"],
]


def rows(path):
    """The records of a file as csv reads them, and what is wrong with its line ends."""
    with open(path, newline="", encoding="utf-8") as f:
        raw = f.read()
    problems = []
    if not raw.endswith("\r\n"):
        problems.append(f"{os.path.basename(path)}: the last record has no CR LF")
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.reader(f, strict=True)), problems


def check(name, got, want, problems):
    if got != want:
        problems.append(f"{name}: read back as\n  {got}\nwanted\n  {want}")
    widths = {len(row) for row in got}
    if len(widths) > 1:
        problems.append(f"{name}: rows of different lengths {sorted(widths)}")
    for row in got[1:]:
        try:
            datetime.datetime.fromisoformat(row[0])
        except ValueError:
            problems.append(f"{name}: {row[0]!r} is not an ISO 8601 time")


def main():
    program = sys.argv[1]
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([program, folder], check=True)
        for name, want in (
            ("one.csv", ONE),
            ("long.csv", [["datetime", "sensor", "name", "temperature", "low_limit", "high_limit"], *LONG]),
            ("wide.csv", [WIDE_HEADER, *WIDE]),
        ):
            got, found = rows(os.path.join(folder, name))
            problems += found
            check(name, got, want, problems)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
