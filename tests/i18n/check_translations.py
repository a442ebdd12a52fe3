#!/usr/bin/env python3
"""Fails when a text the program shows has no finished English translation.

Usage: check_translations.py LUPDATE SOURCE_DIR KEPT_TS

Runs lupdate over the sources into a copy of the kept .ts and fails when the copy has an unfinished or
empty translation, when its texts are not exactly the kept file's (a new text not collected, or one
that is gone), when a translation drops or adds a placeholder (%1, %2, ...), or when a Russian string
literal in the sources is not marked for translation at all.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

CYRILLIC = re.compile("[\u0400-\u04FF]")
PLACEHOLDER = re.compile(r"%\d")


def messages(ts_path):
    """(context, source) -> (translation, type) for every message of a .ts file."""
    found = {}
    for context in ET.parse(ts_path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            found[(name, message.findtext("source"))] = (translation.text or "", translation.get("type"))
    return found


def unmarked_literals(source_dir):
    """Russian string literals outside comments that lupdate cannot see."""
    problems = []
    literal = re.compile(r'"(?:[^"\\]|\\.)*"')
    for folder, _, files in os.walk(source_dir):
        for file in files:
            path = os.path.join(folder, file)
            if not file.endswith((".h", ".cpp")):
                continue
            with open(path, encoding="utf-8") as f:
                text = f.read()
            if file == "Texts.h":
                # Each Text must be marked when it is Russian; an unmarked one reads the same everywhere.
                for decl in re.finditer(r"Text (\w+)\{(.*?)\};", text, re.S):
                    if CYRILLIC.search(decl.group(2)) and "QT_TRANSLATE_NOOP" not in decl.group(2):
                        problems.append(f"{path}: Texts::{decl.group(1)} is not marked")
                continue
            for number, line in enumerate(text.splitlines(), 1):
                code = line.split("//", 1)[0] if not line.lstrip().startswith("//") else ""
                for match in literal.finditer(code):
                    if CYRILLIC.search(match.group(0)):
                        problems.append(f"{path}:{number}: {match.group(0)}")
    return problems


def main():
    lupdate, source_dir, kept = sys.argv[1:4]
    problems = unmarked_literals(source_dir)
    with tempfile.TemporaryDirectory() as work:
        fresh = os.path.join(work, os.path.basename(kept))
        shutil.copyfile(kept, fresh)
        subprocess.run([lupdate, "-silent", "-locations", "none", "-no-obsolete", source_dir, "-ts", fresh],
                       check=True)
        now, before = messages(fresh), messages(kept)
    for key in sorted(now.keys() - before.keys()):
        problems.append(f"not in {os.path.basename(kept)}: {key[0]}: {key[1]!r}")
    for key in sorted(before.keys() - now.keys()):
        problems.append(f"no longer in the sources: {key[0]}: {key[1]!r}")
    for (context, source), (translation, kind) in sorted(now.items()):
        if kind is not None or not translation.strip():
            problems.append(f"unfinished: {context}: {source!r}")
        elif sorted(PLACEHOLDER.findall(source)) != sorted(PLACEHOLDER.findall(translation)):
            problems.append(f"placeholders differ: {context}: {source!r} -> {translation!r}")
    for problem in problems:
        print(problem)
    if problems:
        print(f"Update the translation: {lupdate} -locations none -no-obsolete src -ts {kept}, then translate "
              "every unfinished message.")
        return 1
    print(f"{len(now)} texts, all translated")
    return 0


if __name__ == "__main__":
    sys.exit(main())
