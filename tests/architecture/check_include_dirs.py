#!/usr/bin/env python3
"""Fails when a folder's include directories let the compiler find a header
its layer may not include.

    check_include_dirs.py ROOT COMPILER FOLDER=DIR|DIR|... ...

For each folder the compiler preprocesses a probe, with the include
directories of that folder's target, asking __has_include for one header of
every other folder of ours, as "folder/Name.h", by its bare name and by a
detour through the probing folder ("link/../views/Name.h"), and for the
libraries' headers. What it finds must be what check_layers allows: an
include that runs up the layers then does not compile.
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402


def a_header_of(root, folder):
    top = os.path.join(root, folder)
    headers = sorted(n for n in os.listdir(top) if n.endswith(".h"))
    return headers[0] if headers else None


def probe(root, compiler, dirs, names, cwd):
    """The subset of names the compiler finds with these include directories."""
    text = "".join(f'#if __has_include("{n}")\nfound {n}\n#endif\n' for n in names)
    args = [compiler, "-E", "-P", "-x", "c++", "-"] + [f"-I{d}" for d in dirs]
    run = subprocess.run(args, input=text, capture_output=True, text=True, cwd=cwd)
    if run.returncode != 0:
        raise RuntimeError(run.stderr)
    return {line.split(" ", 1)[1].strip() for line in run.stdout.splitlines() if line.startswith("found ")}


def main():
    root, compiler = os.path.abspath(sys.argv[1]), sys.argv[2]
    targets = dict(arg.split("=", 1) for arg in sys.argv[3:])
    ours = [f for f in check_layers.PROGRAM + ["sim"] if a_header_of(root, f)]
    headers = {f: a_header_of(root, f) for f in ours + check_layers.LIBS if a_header_of(root, f)}
    problems = []
    with tempfile.TemporaryDirectory() as cwd:
        for folder, joined in sorted(targets.items()):
            dirs = [d for d in joined.split("|") if d]
            allowed = set(check_layers.ALLOWED[folder]) | {folder}
            asked = {}
            for other, name in headers.items():
                asked[name if other in check_layers.LIBS else f"{other}/{name}"] = other
                if other not in check_layers.LIBS and other != folder:
                    asked[name] = other  # another folder's header by its bare name
                    asked[f"{folder}/../{other}/{name}"] = other  # a detour through its own folder
            found = probe(root, compiler, dirs, sorted(asked), cwd)
            for name in sorted(found):
                other = asked[name]
                if other not in allowed:
                    problems.append(f"{folder}/ finds \"{name}\" of {other}/, a folder its layer may not include")
                elif not name.startswith(f"{other}/") and other not in check_layers.LIBS:
                    problems.append(f"{folder}/ finds \"{name}\" of {other}/ without naming its folder")
            # The probe itself works: a folder finds its own headers by folder name.
            own = f"{folder}/{headers[folder]}"
            if folder != "sim" and own not in found:
                problems.append(f"{folder}/ does not find its own \"{own}\"")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} header(s) reachable against the layers")
        return 1
    print(f"include directories keep the layers ({len(targets)} folders)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
