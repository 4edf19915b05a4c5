#!/usr/bin/env python3
"""Fails when a Chinese catalogue is not finished or not current.

There is one catalogue per source folder: resources/translations/zh_CN/<folder>.ts.
Each is brought up to date with lupdate into a temporary copy (as the `lupdate`
build target does in place) and then must hold exactly the texts its folder
uses, each with a finished translation: no new text without Chinese, no text
the folder no longer uses, nothing marked unfinished, vanished or obsolete.

    check_translations.py LUPDATE SOURCE_ROOT
"""
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

FOLDERS = ["app", "link", "shell", "widgets", "measure", "views", "wave", "calibration", "firmware"]


def messages(path):
    """(context, source) -> translation type of every message in a catalogue."""
    found = {}
    for context in ET.parse(path).getroot().findall("context"):
        name = context.findtext("name")
        for message in context.findall("message"):
            translation = message.find("translation")
            kind = translation.get("type", "") if translation is not None else "missing"
            if not kind and not (translation.text or "").strip():
                kind = "empty"
            found[(name, message.findtext("source"))] = kind
    return found


def main():
    lupdate, root = sys.argv[1], sys.argv[2]
    ts_dir = os.path.join(root, "resources", "translations", "zh_CN")
    problems = []
    extra = sorted(set(f[:-3] for f in os.listdir(ts_dir) if f.endswith(".ts")) - set(FOLDERS))
    for name in extra:
        problems.append(f"zh_CN/{name}.ts: no source folder of that name")
    with tempfile.TemporaryDirectory() as tmp:
        for folder in FOLDERS:
            committed = os.path.join(ts_dir, folder + ".ts")
            if not os.path.exists(committed):
                problems.append(f"zh_CN/{folder}.ts is missing")
                continue
            before = messages(committed)
            for key, kind in sorted(before.items()):
                if kind:
                    problems.append(f"zh_CN/{folder}.ts: {kind} [{key[0]}] {key[1]!r}")
            copy = os.path.join(tmp, folder + ".ts")
            shutil.copy(committed, copy)
            run = subprocess.run([lupdate, "-silent", "-no-obsolete", "-locations", "none",
                                  os.path.join(root, folder), "-ts", copy], capture_output=True, text=True)
            if run.returncode != 0:
                problems.append(f"lupdate {folder}: {run.stderr.strip()}")
                continue
            after = messages(copy)
            for key in sorted(set(after) - set(before)):
                problems.append(f"zh_CN/{folder}.ts: new text without Chinese [{key[0]}] {key[1]!r}")
            for key in sorted(set(before) - set(after)):
                problems.append(f"zh_CN/{folder}.ts: text no longer used [{key[0]}] {key[1]!r}")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} catalogue problem(s); run the build target 'lupdate' and translate")
        return 1
    print("catalogues current")
    return 0


if __name__ == "__main__":
    sys.exit(main())
