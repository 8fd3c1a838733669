#!/usr/bin/env python3
# Prints the layering of the libraries as their sources show it, for a review or a closing note:
#   1. every include of a library's header by another target, counted by whether it names the
#      library's include/ (its public headers) or its src/ (its own, which must be none),
#   2. the folders of the engine and which of them include which, with any cycle among them,
#   3. each library's link line as CMake has it, next to the libraries its sources include,
#   4. the program's own folders (products/korvane/src) from the composition root down, and
#      every include that points up that order or from one page into another.
# Exits 1 when another target includes a private header, the engine's folders form a cycle or
# a folder of the program includes one above it.
#
# Usage: layering_report.py [--product] [repository root]   (default: the folder above tools/;
# CMake configures a scratch tree of it to report the link lines; --product reports only 4,
# which the CTest test layering.product_folders runs)
import pathlib
import re
import subprocess
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = {".cpp", ".hpp", ".h", ".cc"}
ENGINE = pathlib.Path("engines/korvane-engine")
PRODUCT_SRC = pathlib.Path("products/korvane/src")
# The program's folders from the top down: a folder includes only folders below it. Folders on
# one level are peers: the pages never include one another, and the services may use one
# another as long as they form no cycle.
PRODUCT_LEVELS = [
    ("composition root", ["program"]),
    ("window frame", ["ui/shell"]),
    ("pages", ["ui/overview", "ui/wire", "ui/gop", "ui/wall", "ui/compare"]),
    ("the pages' widget kit", ["ui/kit"]),
    ("application model", ["model"]),
    ("services", ["services/cameras", "services/live_monitor", "services/settings", "services/i18n"]),
    ("platform layer", ["system"]),
]
PEERS_MAY_INCLUDE = {"services"}
# A page reaches the application only through its own view, draft and actions, which the window
# frame adapts: it never includes the application model, though the model lies below it.
SKIPS_NOT_ALLOWED = {("pages", "application model")}


def targets(root):
    return [folder for group in ("cores", "engines", "products") for folder in sorted((root / group).glob("*"))
            if (folder / "src").is_dir()]


def files(folder, parts=("include", "src", "tests")):
    for part in parts:
        base = folder / part
        if base.is_dir():
            yield from (path for path in sorted(base.rglob("*")) if path.suffix in SOURCE_SUFFIXES and path.is_file())


def includes(path):
    return INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace"))


def owner(name, path, folder, folders):
    """The target and part (include or src) a quoted include names, as the compiler finds it."""
    if (path.parent / name).exists():
        return None
    for candidate in [folder] + [other for other in folders if other != folder]:
        for part in ("include", "src"):
            if (candidate / part / name).exists():
                return candidate, part
    return None


def cross_target_includes(root, folders):
    counts = {}
    private = []
    for folder in folders:
        for path in files(folder):
            for name in includes(path):
                found = owner(name, path, folder, folders)
                if not found or found[0] == folder:
                    continue
                other, part = found
                key = (folder.relative_to(root), other.relative_to(root))
                public, hidden = counts.get(key, (0, 0))
                counts[key] = (public + (part == "include"), hidden + (part == "src"))
                has_include = (other / "include").is_dir()
                if part == "src" and has_include:
                    private.append(f"{path.relative_to(root)}: \"{name}\"")
    print("1. Includes of another target's headers (user -> owner: through include/, through src/)")
    for (user, used), (public, hidden) in sorted(counts.items()):
        print(f"   {user} -> {used}: {public}, {hidden}")
    print(f"   includes of a private header (src/ of a target with include/): {len(private)}")
    for line in private:
        print(f"     {line}")
    return not private


def engine_folder(root, path):
    for part in ("include", "src", "tests"):
        base = root / ENGINE / part
        if base in path.parents:
            return str(path.parent.relative_to(base)) if part != "tests" else None
    return None


def engine_graph(root):
    edges = {}
    for path in files(root / ENGINE, ("include", "src")):
        user = engine_folder(root, path)
        edges.setdefault(user, set())
        for name in includes(path):
            target = None
            for part in ("include", "src"):
                if (root / ENGINE / part / name).exists():
                    target = str(pathlib.PurePosixPath(name).parent)
            if (path.parent / name).exists():
                target = user
            if target and target != user:
                edges[user].add(target)
    return edges


def cycles(edges):
    """Strongly connected components of more than one folder (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for successor in sorted(edges.get(node, ())):
            if successor not in index:
                visit(successor)
                low[node] = min(low[node], low[successor])
            elif successor in on_stack:
                low[node] = min(low[node], index[successor])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for node in sorted(edges):
        if node not in index:
            visit(node)
    return found


def print_engine(root):
    edges = engine_graph(root)
    print(f"2. Engine folders ({ENGINE}/include and src) and the folders each includes")
    for folder in sorted(edges):
        print(f"   {folder} -> {', '.join(sorted(edges[folder])) or '(none)'}")
    loops = cycles(edges)
    print(f"   cycles: {len(loops)}")
    for loop in loops:
        print(f"     {' <-> '.join(loop)}")
    return not loops


def link_lines(root):
    """Each of our libraries' direct link dependencies, from CMake's own dependency graph."""
    with tempfile.TemporaryDirectory() as scratch:
        dot = pathlib.Path(scratch) / "targets.dot"
        subprocess.run(["cmake", "-S", str(root), "-B", str(pathlib.Path(scratch) / "build"), "-G", "Ninja",
                        f"--graphviz={dot}"], check=True, stdout=subprocess.DEVNULL)
        text = dot.read_text()
    nodes = {node: (label, shape) for node, label, shape in
             re.findall(r'"(node\d+)" \[ label = "([^"]+)", shape = (\w+) \]', text)}
    deps = {}
    for source, target, style in re.findall(r'"(node\d+)" -> "(node\d+)"\s*(?:\[ style = (\w+) \])?', text):
        # An edge to an executable (Qt's moc for AUTOMOC) orders the build; it links nothing.
        if nodes[target][1] != "egg":
            deps.setdefault(nodes[source][0], []).append((nodes[target][0], style or "public"))
    return deps


def print_links(root, folders):
    deps = link_lines(root)
    library_of = {}
    for folder in folders:
        text = (folder / "CMakeLists.txt").read_text()
        match = re.search(r"korvane_(?:folder|library)\((\w+)", text)
        if match:
            library_of[folder] = match.group(1)
    print("3. Link lines (PUBLIC: dependants inherit it; PRIVATE: the library's own sources only),")
    print("   and the libraries of ours whose headers its sources include")
    for folder, library in library_of.items():
        used = set()
        for path in files(folder, ("include", "src")):
            for name in includes(path):
                found = owner(name, path, folder, folders)
                if found and found[0] != folder:
                    used.add(library_of.get(found[0], str(found[0])))
        lines = deps.get(library, [])
        public = [name for name, style in lines if style != "dotted"]
        private = [name for name, style in lines if style == "dotted"]
        print(f"   {library}")
        print(f"     PUBLIC  {' '.join(public) or '-'}")
        print(f"     PRIVATE {' '.join(private) or '-'}")
        print(f"     includes {' '.join(sorted(used)) or '-'}")


def product_folder(relative):
    """The declared folder a path below the program's src/ belongs to, and its level."""
    text = relative.as_posix()
    for level, (_, folders) in enumerate(PRODUCT_LEVELS):
        for folder in folders:
            if text == folder or text.startswith(folder + "/"):
                return folder, level
    return None, None


def print_product(root):
    base = root / PRODUCT_SRC
    print(f"4. The program's folders ({PRODUCT_SRC}), from the top down, and the folders each includes")
    edges, wrong, unplaced = {}, [], []
    for path in sorted(base.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        user, user_level = product_folder(path.relative_to(base))
        if user is None:
            unplaced.append(str(path.relative_to(root)))
            continue
        for name in includes(path):
            if not (base / name).exists() or (path.parent / name).exists():
                continue
            used, used_level = product_folder(pathlib.PurePosixPath(name))
            if used is None or used == user:
                continue
            edges.setdefault(user, set()).add(used)
            level_name = PRODUCT_LEVELS[user_level][0]
            skipped = (level_name, PRODUCT_LEVELS[used_level][0]) in SKIPS_NOT_ALLOWED
            if used_level < user_level or skipped or (used_level == user_level and level_name not in PEERS_MAY_INCLUDE):
                wrong.append(f"{path.relative_to(root)}: \"{name}\"")
    for level_name, folders in PRODUCT_LEVELS:
        print(f"   {level_name}")
        for folder in folders:
            print(f"     {folder} -> {', '.join(sorted(edges.get(folder, ()))) or '(none)'}")
    loops = cycles(edges)
    print(f"   includes upward, between pages or from a page into the model: {len(wrong)}")
    for line in wrong:
        print(f"     {line}")
    print(f"   cycles: {len(loops)}")
    for loop in loops:
        print(f"     {' <-> '.join(loop)}")
    print(f"   sources in no declared folder: {len(unplaced)}")
    for line in unplaced:
        print(f"     {line}")
    return not (wrong or loops or unplaced)


def main():
    args = sys.argv[1:]
    product_only = "--product" in args
    args = [arg for arg in args if arg != "--product"]
    root = pathlib.Path(args[0] if args else pathlib.Path(__file__).resolve().parent.parent).resolve()
    if product_only:
        return 0 if print_product(root) else 1
    folders = targets(root)
    clean = cross_target_includes(root, folders)
    clean = print_engine(root) and clean
    print_links(root, folders)
    clean = print_product(root) and clean
    return 0 if clean else 1


if __name__ == "__main__":
    sys.exit(main())
