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

Every include is followed to the file it names, the way the compiler finds it:
a quoted name first beside the including file, then (quoted or in angle
brackets) in the include directories, which are the including folder itself,
the source root and the libraries' folders. "../", "./" and "link/../views/"
all end at the file they name, and that file's folder is what is judged. Besides
the sources, the checker reads the custom-widget headers of the .ui forms and
the includes written into generated sources by CMakeLists.txt, *.cmake and *.in
files: each is judged as an include of the folder that holds it.

The transport stays inside link/: no other folder includes link/SerialPortReader.h;
a page reaches the port through the dialog base (qxPublicConfig), so that a
page never drives the reader past the base's refusal and logging, and a change
to the transport recompiles link/ alone.

An include of another folder's header names that folder from the source root
("link/PageBusy.h"), the form the build's per-layer include directories
resolve; a library's public header goes by its bare name ("Lumbrix.h"). A bare
name is for a header of the including folder, so that the folder a file leans
on shows in the line itself.
"""
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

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

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".cxx")
# Files whose text ends up in a generated source: configure_file templates and
# the CMake code that writes sources with file(CONFIGURE)/file(WRITE).
GENERATOR_SUFFIXES = (".in", ".cmake")
GENERATOR_NAMES = ("CMakeLists.txt",)

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
# In a generator the quotes may be escaped (\"name.h\").
GENERATED_INCLUDE = re.compile(r'#\s*include\s*(\\?"|<)([^"\\>]+)')


def folder_of(path):
    for f in sorted(ALLOWED, key=len, reverse=True):
        if path == f or path.startswith(f + "/"):
            return f
    return None


def headers_by_name(root):
    """Every header of ours by its file name, with the folders it stands in."""
    names = {}
    for f in ALLOWED:
        for dirpath, _, files in os.walk(os.path.join(root, f)):
            for name in files:
                if name.endswith((".h", ".hpp")):
                    rel = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")
                    names.setdefault(name, set()).add(folder_of(rel))
    return names


def includes_of(path):
    """(line, quoted, target) of every include a file makes or generates."""
    name = os.path.basename(path)
    if name.endswith(".ui"):
        try:
            tree = ElementTree.parse(path)
        except ElementTree.ParseError as e:
            return [(e.position[0], True, None)]
        with open(path, encoding="utf-8", errors="replace") as src:
            lines = src.read().splitlines()
        found = []
        for header in tree.iter("header"):
            target = (header.text or "").strip()
            if not target:
                continue
            number = next((n for n, line in enumerate(lines, 1) if f">{target}<" in line), 0)
            found.append((number, header.get("location") != "global", target))
        return found
    generator = name in GENERATOR_NAMES or name.endswith(GENERATOR_SUFFIXES)
    if not generator and not name.endswith(SOURCE_SUFFIXES):
        return []
    found = []
    with open(path, encoding="utf-8", errors="replace") as src:
        for number, line in enumerate(src, 1):
            for m in (GENERATED_INCLUDE.finditer(line) if generator else [INCLUDE.match(line)]):
                if m:
                    found.append((number, m.group(1) != "<", m.group(2)))
    return found


def resolve(target, search):
    """The real path of the file the include names, or None when it is none of the tree's."""
    for d in search:
        candidate = os.path.join(d, target)
        if os.path.isfile(candidate):
            return os.path.realpath(candidate)
    return None


def judge(root, names, rel, here, number, quoted, target, beside):
    """The problem with one include, or None."""
    where = f"{rel}:{number}"
    if target is None:
        return f"{where}: unreadable form"
    # Quoted names are looked for beside the including file first (for a form
    # or a generator that is the generated file's folder, which is not ours).
    search = ([beside] if quoted and beside else []) + [os.path.join(root, here), root] + \
             [os.path.join(root, lib) for lib in LIBS]
    found = resolve(target, search)
    if found is None:
        homes = names.get(os.path.basename(target), set()) if "/" not in target else set()
        owner = next((o for h, o in FOLDER_PRIVATE.items() if target == h.split("/")[-1]), None)
        if owner and here != owner:
            return f"{where}: \"{target}\" is {owner}/'s own: go through the dialog base"
        if homes - {here}:
            return f"{where}: \"{target}\" lives in {', '.join(sorted(homes))}/: name the folder"
        return None  # a generated or outside header
    if os.path.commonpath([found, root]) != root:
        return None  # a system or package header
    there_rel = os.path.relpath(found, root).replace(os.sep, "/")
    there = folder_of(there_rel)
    if there is None:
        return f"{where}: \"{target}\" is {there_rel}, outside the program's folders"
    owner = FOLDER_PRIVATE.get(there_rel)
    if owner and here != owner:
        return f"{where}: \"{target}\" is {owner}/'s own: go through the dialog base"
    if there == here:
        return None
    if there not in ALLOWED[here]:
        return f"{where}: {here}/ may not include {there}/ (\"{target}\" is {there_rel})"
    expected = os.path.basename(there_rel) if there in LIBS else there_rel
    if target != expected:
        return f"{where}: \"{target}\" is {there_rel}: write \"{expected}\""
    return None


def check(root):
    root = os.path.realpath(root)
    names = headers_by_name(root)
    problems = []
    for f in ALLOWED:
        for dirpath, dirs, files in os.walk(os.path.join(root, f)):
            dirs.sort()
            for name in sorted(files):
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                here = folder_of(rel)
                if here != f:
                    continue  # a nested folder of its own (lib/ holds two)
                # A form's header and a generated include are written into a
                # file of the build tree: nothing sits beside it.
                beside = dirpath if name.endswith(SOURCE_SUFFIXES) else None
                for number, quoted, target in includes_of(path):
                    problem = judge(root, names, rel, here, number, quoted, target, beside)
                    if problem:
                        problems.append(problem)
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
