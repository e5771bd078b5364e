#!/usr/bin/env python3
"""Checks that every #include between source directories follows the layer table.

The table in docs/architecture.md (section "Layers") is the one source of truth: each row names
a layer, its directories and the layers it depends on. A file may include headers of its own
layer and of every layer its layer depends on, directly or through other layers. Anything else
is an upward (or sideways) include and is printed as file:line. Directories listed in the table
but not present yet are fine; a source directory that the table does not list is an error, so a
new directory cannot slip past the check.

usage: check_layers.py [repository root]   (exit 0: clean, 1: violations, 2: bad table)
"""
import os
import re
import sys

SOURCE_ROOTS = ("engine", "game", "app")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".c", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
CODE = re.compile(r"`([^`]+)`")


class TableError(Exception):
    pass


def read_table(doc_path):
    """Returns (layers, directory -> layer): layers maps a name to the names it depends on."""
    layers, owner = {}, {}
    in_section = False
    with open(doc_path, encoding="utf-8") as doc:
        for line in doc:
            if line.startswith("## "):
                in_section = line.strip() == "## Layers"
                continue
            if not in_section or not line.startswith("|"):
                continue
            cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
            if len(cells) < 4 or cells[0] in ("layer", "") or set(cells[0]) <= set("-: "):
                continue
            name = cells[0]
            depends = [d.strip() for d in cells[3].split(",")]
            layers[name] = [d for d in depends if d and d != "nothing"]
            for directory in CODE.findall(cells[1]):
                owner[directory.strip("/")] = name
    for name, depends in layers.items():
        for dep in depends:
            if dep not in layers:
                raise TableError(f"layer '{name}' depends on unknown layer '{dep}'")
    if not layers:
        raise TableError("no layer rows found under '## Layers'")
    return layers, owner


def reachable(layers):
    """Returns, for every layer, the set of layers it may include (itself and all below)."""
    result = {}

    def visit(name, trail):
        if name in result:
            return result[name]
        if name in trail:
            raise TableError("layer dependencies form a cycle: " + " -> ".join(trail + [name]))
        allowed = {name}
        for dep in layers[name]:
            allowed |= visit(dep, trail + [name])
        result[name] = allowed
        return allowed

    for name in layers:
        visit(name, [])
    return result


def layer_of(directory, owner):
    """The layer of a directory: its own row, else the nearest listed parent directory's."""
    path = directory
    while path:
        if path in owner:
            return owner[path]
        path = os.path.dirname(path)
    return None


def resolve(root, source_dir, include):
    """The repository-relative directory holding an included header, or None for outside ones."""
    candidates = [os.path.join(source_dir, include)]
    candidates += [os.path.join(base, include) for base in SOURCE_ROOTS]
    candidates.append(include)
    for candidate in candidates:
        if os.path.isfile(os.path.join(root, candidate)):
            return os.path.dirname(os.path.normpath(candidate))
    return None


def source_files(root):
    for base in SOURCE_ROOTS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, base)):
            dirnames.sort()
            for filename in sorted(filenames):
                if filename.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(dirpath, filename), root)


def check(root):
    layers, owner = read_table(os.path.join(root, "docs", "architecture.md"))
    allowed = reachable(layers)
    problems = []
    for path in source_files(root):
        source_dir = os.path.dirname(path)
        source_layer = layer_of(source_dir, owner)
        if source_layer is None:
            problems.append(f"{path}: directory '{source_dir}' is not in the layer table")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target_dir = resolve(root, source_dir, match.group(1))
                if target_dir is None:
                    continue
                target_layer = layer_of(target_dir, owner)
                if target_layer is None or target_layer in allowed[source_layer]:
                    continue
                problems.append(f"{path}:{number}: layer '{source_layer}' includes "
                                f"\"{match.group(1)}\" of layer '{target_layer}'")
    return problems


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    try:
        problems = check(os.path.abspath(root))
    except (TableError, OSError) as error:
        print(f"check_layers: {error}", file=sys.stderr)
        return 2
    for problem in problems:
        print(problem)
    if problems:
        print(f"check_layers: {len(problems)} include(s) against the layer table "
              "in docs/architecture.md", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
