#!/usr/bin/env python3
# Checks that no target includes another target's private headers: in a target with an include/
# folder, include/ is what its dependants may use and src/ is its own (a target without one shows
# its whole src/). The same holds for test-support headers that other targets' tests include.
# Lists every offending include and exits 1 if there is one (CTest runs it as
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


def shared_test_support_problems(root, folders):
    """Test-support headers that other targets' tests include (a frame helper, a window scene)
    are compiled without the owner's private headers, so they may use only its include/."""
    problems = []
    for folder in folders:
        if not (folder / "include").is_dir() or not (folder / "tests").is_dir():
            continue
        bases = [folder / "tests"] + [d for d in (folder / "tests").rglob("*") if d.is_dir()]
        shared = set()
        for other in folders:
            if other == folder:
                continue
            for path in sources(other):
                for name in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
                    if (path.parent / name).exists():
                        continue
                    shared.update((base / name).resolve() for base in bases if (base / name).is_file())
        pending = list(shared)
        while pending:
            header = pending.pop()
            for name in INCLUDE.findall(header.read_text(encoding="utf-8", errors="replace")):
                beside = (header.parent / name).resolve()
                if beside.is_file():
                    if beside not in shared:
                        shared.add(beside)
                        pending.append(beside)
                elif (folder / "src" / name).exists() and not (folder / "include" / name).exists():
                    where = header.relative_to(root.resolve())
                    problems.append(f"{where}: test support that other targets use includes the private \"{name}\"")
    return problems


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
    problems += shared_test_support_problems(root, folders)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
