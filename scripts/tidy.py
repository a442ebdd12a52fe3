#!/usr/bin/env python3
"""Runs clang-tidy (.clang-tidy, warnings are errors) over every translation unit of ours in a build
folder and fails on any finding.

A unit found clean is remembered in a cache folder (KP36_TIDY_CACHE, by default ~/.cache/kp36-tidy) under
a hash of everything its result depends on: the clang-tidy version, every .clang-tidy from the unit's
folder up to the tree's root, the unit's compile command, and the name and content of the unit and of
every header it includes (as the build's own dependency record lists them, so a build must have run
first). Paths inside the tree are hashed relative to it, so the record holds in any clone. A unit whose
hash is on record is not checked again; a unit with a finding is never recorded.

Usage: scripts/tidy.py [build folder, default build-ci/ of this tree] [-j jobs, default 2] [regex: only the units whose
path inside the tree it matches]
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import subprocess
import sys
import time

OURS = ("src", "kernel", "tests", "tools", "bench")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default=None)
    parser.add_argument("-j", "--jobs", type=int, default=2)
    parser.add_argument("only", nargs="?", default="")
    args = parser.parse_args()

    start = time.monotonic()
    root = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    build = os.path.realpath(args.build or os.path.join(root, "build-ci"))
    cache = os.path.expanduser(os.environ.get("KP36_TIDY_CACHE", "~/.cache/kp36-tidy"))
    os.makedirs(cache, exist_ok=True)

    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        database = json.load(f)
    ours = re.compile("^" + re.escape(root) + "/(" + "|".join(OURS) + ")/")
    units = []
    for entry in database:
        path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        if ours.match(path) and re.search(args.only, path[len(root) + 1:]):
            units.append((path, entry))
    if not units:
        print(f"no translation units of ours in {build}/compile_commands.json", file=sys.stderr)
        return 1

    version = subprocess.run(["clang-tidy", "--version"], check=True, capture_output=True, text=True).stdout
    deps = read_deps(build)
    digests = {}

    def relative(text):
        return text.replace(root, "<root>")

    def content(path):
        if path not in digests:
            try:
                with open(path, "rb") as f:
                    digests[path] = hashlib.sha256(f.read()).hexdigest()
            except OSError:
                digests[path] = "missing"
        return digests[path]

    def key(path, entry):
        objects = [entry.get("output", "")]
        command = entry.get("arguments") or entry["command"].split()
        if not objects[0]:
            objects = [command[i + 1] for i, a in enumerate(command[:-1]) if a == "-o"]
        listed = next((deps[o] for o in objects if o in deps), None)
        if listed is None:
            return None  # no dependency record: check it every time
        h = hashlib.sha256()
        h.update(version.encode())
        folder = os.path.dirname(path)
        while True:
            config = os.path.join(folder, ".clang-tidy")
            if os.path.exists(config):
                h.update(relative(config).encode() + content(config).encode())
            if folder == root or folder == "/":
                break
            folder = os.path.dirname(folder)
        h.update(relative(" ".join(command)).encode())
        h.update(relative(entry["directory"]).encode())
        h.update(relative(path).encode() + content(path).encode())
        for dep in listed:
            dep = os.path.realpath(os.path.join(build, dep))
            h.update(relative(dep).encode() + content(dep).encode())
        return h.hexdigest()

    todo = []
    for path, entry in units:
        k = key(path, entry)
        if k is None or not os.path.exists(os.path.join(cache, k)):
            todo.append((path, k))
    print(f"{len(units)} translation units, {len(units) - len(todo)} clean on record, {len(todo)} to check",
          flush=True)

    def tidy(item):
        path, k = item
        run = subprocess.run(["clang-tidy", "-p", build, "-quiet", path], capture_output=True, text=True)
        return path, k, run.returncode, run.stdout + run.stderr

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for path, k, code, output in pool.map(tidy, todo):
            finding = code != 0 or re.search(r": (warning|error):", output)
            if finding:
                failed += 1
                print(f"== {relative(path)}\n{output}", flush=True)
            elif k is not None:
                open(os.path.join(cache, k), "w").close()
    if failed:
        print(f"clang-tidy: findings in {failed} translation unit(s) ({time.monotonic() - start:.0f}s)",
              file=sys.stderr)
        return 1
    print(f"clang-tidy: clean ({time.monotonic() - start:.0f}s)")
    return 0


def read_deps(build):
    """Maps each object file to the files the compiler read for it, from Ninja's dependency log."""
    out = subprocess.run(["ninja", "-C", build, "-t", "deps"], check=True, capture_output=True,
                         text=True).stdout
    deps = {}
    current = None
    for line in out.splitlines():
        if not line.strip():
            current = None
        elif not line[0].isspace():
            target, _, state = line.partition(": ")
            current = [] if "(VALID)" in state else None
            if current is not None:
                deps[target] = current
        elif current is not None:
            current.append(line.strip())
    return deps


if __name__ == "__main__":
    sys.exit(main())
