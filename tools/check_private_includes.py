#!/usr/bin/env python3
# Checks that no target includes another target's private headers: in a target with an include/
# folder, include/ is what its dependants may use and src/ is its own (a target without one shows
# its whole src/). Lists every offending include and exits 1 if there is one (CTest runs it as
# layering.private_headers).
#
# Usage: check_private_includes.py [repository root]   (default: the folder above tools/)
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = {".cpp", ".hpp", ".h", ".cc"}


def targets(root):
    found = []
    for group in ("cores", "engines", "products"):
        for folder in sorted((root / group).glob("*")):
            if (folder / "src").is_dir():
                found.append(folder)
    return found


def sources(folder):
    for part in ("include", "src", "tests"):
        base = folder / part
        if base.is_dir():
            for path in sorted(base.rglob("*")):
                if path.suffix in SOURCE_SUFFIXES and path.is_file():
                    yield path


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    folders = targets(root)
    problems = []
    for folder in folders:
        for header in (folder / "include").rglob("*") if (folder / "include").is_dir() else []:
            relative = header.relative_to(folder / "include")
            if header.is_file() and (folder / "src" / relative).exists():
                problems.append(f"{folder.relative_to(root)}: {relative} is both in include/ and in src/")
    for folder in folders:
        for path in sources(folder):
            public_file = (folder / "include") in path.parents
            for name in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
                if (path.parent / name).exists():
                    continue
                if (folder / "include" / name).exists():
                    continue
                where = path.relative_to(root)
                if (folder / "src" / name).exists():
                    if public_file:
                        problems.append(f"{where}: public header includes the private \"{name}\"")
                    continue
                for other in folders:
                    if other != folder and (other / "include").is_dir() and (other / "src" / name).exists():
                        problems.append(f"{where}: includes \"{name}\", private to {other.relative_to(root)}")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
