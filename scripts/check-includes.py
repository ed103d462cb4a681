#!/usr/bin/env python3
"""Checks, or with --fix rewrites, the project's #include lines.

Every project header is included by its module path from the one include
root: src/ for the program's code ("transport/KxIf.h"), the repository root
for the helpers of the tests, benchmarks and fuzzers ("tests/sim/Foo.h").
A check run fails on:
  - an include that is not the header's module path (a bare name, one from
    another folder's view, a "../" path),
  - a project header in angle brackets,
  - an include of a higher layer: src/<folder> is the folder's layer, in the
    order of TC_LAYERS in cmake/TcLayers.cmake, and src/<folder>/<room> the
    room's where the list gives the folder a rung per room,
  - a QML file using a type defined in a higher QML folder (TC_QML_LAYERS in
    the same file).
Headers that the build generates (moc, the version header, ...) are not in
the tree and are left alone.

--fix rewrites the include lines to the module path, mechanically, and runs
clang-format on the files it changed: a bare name is resolved as the compiler
did with one include folder per library (first the including file's folder,
then the header of that name nearest to it; a tie is reported, to be written
by hand). It changes nothing on a second run.

Usage: scripts/check-includes.py [--fix] [--root DIR] [--duplicates]
"""

import argparse
import os
import re
import subprocess
import sys
from collections import defaultdict

CODE_DIRS = ("src", "tests", "bench", "fuzz")
CODE_SUFFIXES = (".h", ".hpp", ".cpp", ".c", ".cc", ".inc", ".cpp.in", ".h.in")
INCLUDE = re.compile(r'^(\s*#\s*include\s*)([<"])([^>"]+)([>"])(.*)$')


def parse_layers(root, name):
    """The layers of set(<name> ...) in cmake/TcLayers.cmake, lowest first;
    names joined by ":" share a rung. Returns {layer: rank}."""
    path = os.path.join(root, "cmake", "TcLayers.cmake")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    m = re.search(r"set\(\s*" + name + r"\b(.*?)\)", text, re.S)
    if not m:
        sys.exit(f"{path}: no set({name} ...)")
    body = re.sub(r"#.*", "", m.group(1))
    ranks = {}
    for rank, rung in enumerate(re.findall(r'"([^"]*)"|(\S+)', body)):
        for layer in (rung[0] or rung[1]).split(":"):
            ranks[layer] = rank
    return ranks


def module_path(rel):
    """The path a header is included by; rel is relative to the root."""
    return rel[4:] if rel.startswith("src/") else rel


def code_files(root):
    for top in CODE_DIRS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            for name in sorted(files):
                if name.endswith(CODE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def src_layer(rel, ranks):
    """The layer of a file: its folder under src/, or its room there
    ("firmware/formats") where the folder has a rung per room; None outside
    src/."""
    parts = rel.split("/")
    if parts[0] != "src" or len(parts) <= 2:
        return None
    room = "/".join(parts[1:3])
    return room if len(parts) > 3 and room in ranks else parts[1]


class Tree:
    def __init__(self, root):
        self.root = root
        self.files = set(code_files(root))
        self.by_name = defaultdict(list)
        for rel in self.files:
            self.by_name[rel.rsplit("/", 1)[-1]].append(rel)

    def resolve(self, including, written):
        """The project file that an include names, or None (a system or
        generated header). Raises ValueError when a bare name is ambiguous."""
        folder = os.path.dirname(including)
        beside = os.path.normpath(os.path.join(folder, written)).replace(os.sep, "/")
        if beside in self.files:
            return beside
        if "../" in written:
            return None
        for rel in ("src/" + written, written):
            if rel in self.files and rel.split("/", 1)[0] in CODE_DIRS:
                return rel
        matches = [r for r in self.by_name.get(written.rsplit("/", 1)[-1], []) if r.endswith("/" + written)]
        if not matches:
            return None
        if len(matches) == 1:
            return matches[0]

        # The header nearest the including file, as its library's own
        # include folder came first on the compiler's line.
        def shared(rel):
            a, b = folder.split("/"), os.path.dirname(rel).split("/")
            n = 0
            while n < min(len(a), len(b)) and a[n] == b[n]:
                n += 1
            return n

        best = max(shared(r) for r in matches)
        nearest = [r for r in matches if shared(r) == best]
        if len(nearest) > 1:
            raise ValueError(f'"{written}" could be any of {", ".join(sorted(nearest))}')
        return nearest[0]


def check_code(tree, ranks, fix):
    """Returns the problems found, and with fix the files rewritten."""
    errors = []
    rewritten = []
    for rel in sorted(tree.files):
        path = os.path.join(tree.root, rel)
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        changed = False
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            lead, opening, written, _closing, rest = m.groups()
            where = f"{rel}:{number}"
            try:
                header = tree.resolve(rel, written)
            except ValueError as e:
                errors.append(f"{where}: {e}")
                continue
            if header is None:
                if "../" in written:
                    errors.append(f'{where}: "{written}" is a "../" include of no project header')
                continue
            wanted = module_path(header)
            if opening == "<" or written != wanted:
                if fix:
                    lines[number - 1] = f'{lead}"{wanted}"{rest}'
                    changed = True
                elif opening == "<":
                    errors.append(f'{where}: project header <{written}> in angle brackets: write "{wanted}"')
                elif "../" in written:
                    errors.append(f'{where}: "../" include "{written}": write "{wanted}"')
                else:
                    errors.append(f'{where}: "{written}" is not the module path: write "{wanted}"')
            mine, theirs = src_layer(rel, ranks), src_layer(header, ranks)
            if mine and theirs and mine != theirs:
                if mine not in ranks:
                    errors.append(f"{where}: src/{mine} is in no layer of TC_LAYERS (cmake/TcLayers.cmake)")
                elif theirs not in ranks:
                    errors.append(f"{where}: src/{theirs} is in no layer of TC_LAYERS (cmake/TcLayers.cmake)")
                elif ranks[theirs] > ranks[mine]:
                    errors.append(f'{where}: "{wanted}" is in a higher layer ({theirs}) than {mine}')
        if changed:
            with open(path, "w", encoding="utf-8") as f:
                f.write("\n".join(lines))
            rewritten.append(path)
    return errors, rewritten


QML_TYPE_USE = re.compile(r"(?<![\w.])([A-Z]\w*)\s*\{")
QML_SINGLETON_USE = re.compile(r"(?<![\w.])([A-Z]\w*)\.")
QML_COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/|\"(?:\\.|[^\"\\])*\"|'(?:\\.|[^'\\])*'", re.S)


def check_qml(root, ranks):
    """A QML file uses the types of its own folder and of lower ones only.
    A type is a file name of the one module; a use is "Type {" (an object
    declaration), the way rows and pages put the shared types to work, or
    "Singleton." for a file that says "pragma Singleton"."""
    qml = os.path.join(root, "qml")
    if not os.path.isdir(qml):
        return []
    defined = {}
    singletons = set()
    files = []
    for folder, dirs, names in os.walk(qml):
        dirs.sort()
        for name in sorted(names):
            if name.endswith(".qml"):
                rel = os.path.relpath(os.path.join(folder, name), qml).replace(os.sep, "/")
                files.append(rel)
                defined[name[:-4]] = rel
                with open(os.path.join(folder, name), encoding="utf-8") as f:
                    if re.search(r"^pragma Singleton", f.read(), re.M):
                        singletons.add(name[:-4])

    def layer(rel):
        return rel.split("/", 1)[0] if "/" in rel else "."

    errors = []
    for rel in files:
        mine = layer(rel)
        if mine not in ranks:
            errors.append(f"qml/{rel}: qml/{mine} is in no layer of TC_QML_LAYERS (cmake/TcLayers.cmake)")
            continue
        with open(os.path.join(qml, rel), encoding="utf-8") as f:
            text = QML_COMMENT.sub("", f.read())
        used_types = set(QML_TYPE_USE.findall(text))
        used_types |= {name for name in QML_SINGLETON_USE.findall(text) if name in singletons}
        for used in sorted(used_types):
            other = defined.get(used)
            if not other:
                continue
            theirs = layer(other)
            if theirs in ranks and ranks[theirs] > ranks[mine]:
                errors.append(f"qml/{rel}: uses {used} of qml/{other}, a higher folder than {mine}")
    return errors


def duplicate_classes(tree):
    """Class names defined in more than one header (a warning only)."""
    seen = defaultdict(set)
    pattern = re.compile(r"^\s*class\s+(?:\w+\s+)?([A-Z]\w*)\s*(?:final\s*)?(?::(?!:)|\{)", re.M)
    for rel in tree.files:
        if rel.startswith("src/") and rel.endswith(".h"):
            with open(os.path.join(tree.root, rel), encoding="utf-8") as f:
                for name in pattern.findall(f.read()):
                    seen[name].add(rel)
    return {name: sorted(paths) for name, paths in sorted(seen.items()) if len(paths) > 1}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--fix", action="store_true", help="rewrite include lines to the module path")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--duplicates", action="store_true", help="list class names defined twice in src/")
    args = parser.parse_args()
    root = os.path.abspath(args.root)

    tree = Tree(root)
    errors, rewritten = check_code(tree, parse_layers(root, "TC_LAYERS"), args.fix)
    if rewritten:
        # The new paths sort differently within their block.
        formatted = [path for path in rewritten if not path.endswith(".in")]
        if formatted:
            subprocess.run(["clang-format", "-i"] + formatted, check=True)
        print(f"rewrote the includes of {len(rewritten)} file(s)")
    errors += check_qml(root, parse_layers(root, "TC_QML_LAYERS"))
    if args.duplicates:
        for name, paths in duplicate_classes(tree).items():
            print(f"warning: class {name} is defined in {', '.join(paths)}")
    for e in errors:
        print(e)
    if errors:
        print(f"{len(errors)} include problem(s); scripts/check-includes.py --fix rewrites the paths", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
