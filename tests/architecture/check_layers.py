#!/usr/bin/env python3
"""Fails when an include runs up the layers of the program's folders.

    app/                                   the main window: may include every folder
    shell/ measure/ views/ wave/           the pages: link/, widgets/, platform/,
    calibration/ firmware/                 resources/ and the two libraries; never
                                           another page folder
    link/                                  transport, dialog base, commands, reply
                                           formats and the colour record: platform/,
                                           widgets/, resources/ and the libraries
    platform/ widgets/ resources/          the bottom: no other folder of ours
    lib/lumbrix/ lib/korvex/               the shared libraries: nothing of ours
    sim/                                   the simulated probe: shares no code with
                                           the program, and the program none with it

The transport stays inside link/: no other folder includes link/SerialPortReader.h;
a page reaches the port through the dialog base (qxPublicConfig), so that a
page never drives the reader past the base's refusal and logging, and a change
to the transport recompiles link/ alone.

An include of another folder's header names that folder ("link/PageBusy.h");
a bare name is for a header beside the including file (or a library's public
header), so that the folder a file leans on shows in the line itself.
"""
import os
import re
import sys

PAGES = ["shell", "measure", "views", "wave", "calibration", "firmware"]
BOTTOM = ["platform", "widgets", "resources"]
LIBS = ["lib/lumbrix", "lib/korvex"]
PROGRAM = BOTTOM + ["link"] + PAGES + ["app"]

ALLOWED = {
    "platform": [],
    "widgets": [],
    "resources": [],
    "link": ["platform", "widgets", "resources"] + LIBS,
    "app": PROGRAM + LIBS,
    "lib/lumbrix": [],
    "lib/korvex": [],
    "sim": [],
}
for page in PAGES:
    ALLOWED[page] = ["link", "widgets", "platform", "resources"] + LIBS

# Headers only their own folder includes.
FOLDER_PRIVATE = {"link/SerialPortReader.h": "link"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(path):
    for f in sorted(ALLOWED, key=len, reverse=True):
        if path == f or path.startswith(f + "/"):
            return f
    return None


def headers_by_name(root):
    """Every header of ours by its file name, with the folders it stands in."""
    names = {}
    for f in ALLOWED:
        top = os.path.join(root, f)
        for dirpath, _, files in os.walk(top):
            for name in files:
                if name.endswith(".h"):
                    rel = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")
                    names.setdefault(name, set()).add(folder_of(rel))
    return names


def check(root):
    names = headers_by_name(root)
    problems = []
    for f in ALLOWED:
        top = os.path.join(root, f)
        for dirpath, _, files in os.walk(top):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                here = folder_of(rel)
                with open(path, encoding="utf-8", errors="replace") as src:
                    for number, line in enumerate(src, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        owner = next((o for h, o in FOLDER_PRIVATE.items() if target in (h, h.split("/")[-1])),
                                     None)
                        if owner and here != owner:
                            problems.append(f"{rel}:{number}: \"{target}\" is {owner}/'s own: "
                                            f"go through the dialog base")
                            continue
                        if target.startswith("ui_") or target.endswith(".moc") or "/" not in target and os.path.exists(
                                os.path.join(dirpath, target)):
                            continue
                        if "/" in target:
                            there = folder_of(target)
                            if there is None or there == here:
                                continue
                        else:
                            homes = names.get(target, set())
                            if not homes:
                                continue  # a generated or outside header
                            lib_homes = homes & set(LIBS)
                            if lib_homes and here not in LIBS:
                                there = sorted(lib_homes)[0]
                            else:
                                problems.append(f"{rel}:{number}: \"{target}\" lives in "
                                                f"{', '.join(sorted(homes))}/: name the folder")
                                continue
                        if there not in ALLOWED[here]:
                            problems.append(f"{rel}:{number}: {here}/ may not include {there}/ (\"{target}\")")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    problems = check(os.path.abspath(root))
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) break the layers")
        return 1
    print("layers kept")
    return 0


if __name__ == "__main__":
    sys.exit(main())
