#!/usr/bin/env python3
"""Checks the include structure of src/: the core folders include no editor, dialog or
preview header, the document folder sits below rendering, publishing and editing, and no
class includes one that includes it back, directly or around a longer cycle (a class is its
header and its source file together)."""
import os
import re
import sys

CORE = ["app", "document", "edit", "render", "publish", "tools", "device"]
WIDGETS = ["editor", "dialogs", "preview"]
# What each folder must never include, beyond the widget folders for the core.
FORBIDDEN = {
    "document": ["render", "publish", "edit"] + WIDGETS,
    "edit": ["render", "publish"] + WIDGETS,
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def main(src):
    files = {}
    for folder, _, names in os.walk(src):
        for name in names:
            if name.endswith((".h", ".cpp")):
                path = os.path.relpath(os.path.join(folder, name), src)
                files[path] = open(os.path.join(src, path), encoding="utf-8").read()

    def resolve(including, included):
        local = os.path.normpath(os.path.join(os.path.dirname(including), included))
        if local in files:
            return local
        return included if included in files else None

    def unit(path):
        return os.path.splitext(path)[0]

    edges = {unit(path): set() for path in files}
    problems = []
    for path, text in files.items():
        folder = path.split(os.sep)[0]
        banned = list(FORBIDDEN.get(folder, []))
        if folder in CORE:
            banned += [w for w in WIDGETS if w not in banned]
        for included in INCLUDE.findall(text):
            target = resolve(path, included)
            if target is None:
                continue
            if unit(target) != unit(path):
                edges[unit(path)].add(unit(target))
            target_folder = target.split(os.sep)[0]
            if target_folder in banned and target_folder != folder:
                problems.append(f"{path} includes {target} ({folder}/ must not include {target_folder}/)")

    # Include cycles: depth-first search over the quoted includes.
    state = {}

    def visit(path, trail):
        state[path] = "open"
        for target in sorted(edges[path]):
            if state.get(target) == "open":
                cycle = trail[trail.index(target):] + [target]
                problems.append("include cycle: " + " -> ".join(cycle))
            elif target not in state:
                visit(target, trail + [target])
        state[path] = "done"

    for path in sorted(edges):
        if path not in state:
            visit(path, [path])

    for problem in problems:
        print(problem)
    print(f"{len(files)} files checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
