#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks of the documents we ship.

  check_docs.py self-contained SOURCE_DIR   no file refers to a document outside the repository
  check_docs.py guide-links HELP_DIR         every link and picture of the user guide resolves

Prints each problem as FILE:LINE: what; exits 1 when there is any.
"""
import html.parser
import os
import re
import subprocess
import sys
import urllib.parse

# Our documents state every requirement and choice as ours: a reader has no outside
# requirements document, nor its numbered parts, to look up. (The phrase is spelt in two
# pieces so that this file does not name it.)
OUTSIDE = [
    (re.compile(r"\bthe\s+" + "descr" + r"iption\b", re.IGNORECASE), "refers to an outside requirements document"),
    (re.compile(r"\bParts?\s+\d+(\.\d+)*\b"), "refers to a numbered part of an outside document"),
]
SKIP_PARTS = ("node_modules",)
SKIP_FILES = {"LICENSE", "package-lock.json"}


def shipped_files(root):
    try:
        listed = subprocess.run(["git", "-C", root, "ls-files"], check=True, capture_output=True, text=True).stdout
        names = listed.splitlines()
    except (OSError, subprocess.CalledProcessError):
        names = []
        for folder, dirs, files in os.walk(root):
            dirs[:] = [d for d in dirs if not d.startswith(".") and d not in SKIP_PARTS and not d.startswith("build")]
            names += [os.path.relpath(os.path.join(folder, f), root) for f in files]
    for name in names:
        if any(part in name.split("/") for part in SKIP_PARTS) or os.path.basename(name) in SKIP_FILES:
            continue
        yield name


def self_contained(root):
    problems = []
    for name in shipped_files(root):
        path = os.path.join(root, name)
        try:
            with open(path, encoding="utf-8") as f:
                lines = f.readlines()
        except (UnicodeDecodeError, OSError):
            continue  # pictures and other binary files
        for number, line in enumerate(lines, 1):
            for pattern, what in OUTSIDE:
                if pattern.search(line):
                    problems.append(f"{name}:{number}: {what}")
    return problems


class Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.targets = []  # (line, attribute value)
        self.anchors = set()

    def handle_starttag(self, tag, attrs):
        for key, value in attrs:
            if key in ("href", "src") and value is not None:
                self.targets.append((self.getpos()[0], value))
            if key in ("id", "name") and value:
                self.anchors.add(value)


def guide_links(folder):
    pages = {}
    for name in sorted(os.listdir(folder)):
        if name.endswith(".html"):
            parser = Links()
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                parser.feed(f.read())
            pages[name] = parser
    problems = []
    for name, parser in pages.items():
        for line, value in parser.targets:
            url = urllib.parse.urlsplit(value)
            if url.scheme in ("http", "https", "mailto"):
                continue
            if url.scheme:
                problems.append(f"{name}:{line}: {value} is neither a web address nor a file of the guide")
                continue
            target = urllib.parse.unquote(url.path) or name
            if os.path.isabs(target) or not os.path.isfile(os.path.join(folder, target)):
                problems.append(f"{name}:{line}: {value} names no file of the guide")
            elif url.fragment and target.endswith(".html") and url.fragment not in pages[target].anchors:
                problems.append(f"{name}:{line}: {value} names no place in {target}")
    return problems


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("self-contained", "guide-links"):
        print(__doc__, file=sys.stderr)
        return 2
    check = self_contained if sys.argv[1] == "self-contained" else guide_links
    problems = check(sys.argv[2])
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
