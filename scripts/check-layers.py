#!/usr/bin/env python3
"""Checks that src/ reads as layers: a file in one folder of src/ includes
only files of its own folder and of the folders below it. Prints every
include that runs upward (and every folder that has no place in the order)
and exits 1 if there is any; silent and 0 otherwise.

    python3 scripts/check-layers.py [src-folder]
"""
import os
import re
import sys

# Lowest first: the JUCE-free kernels, then the model up to the frame that
# the host drives.
LAYERS = ["dsp", "model", "params", "chain", "strip", "product", "skins", "look", "layout", "editor", "frame"]
RANK = {name: i for i, name in enumerate(LAYERS)}
INCLUDE = re.compile(r'\s*#\s*include\s+"([^/"]+)/')


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    problems = []

    for folder in sorted(os.listdir(root)):
        path = os.path.join(root, folder)

        if not os.path.isdir(path):
            continue

        if folder not in RANK:
            problems.append(f"{folder}/: not a known layer ({', '.join(LAYERS)})")
            continue

        for directory, _, files in os.walk(path):
            for name in sorted(files):
                file = os.path.join(directory, name)

                with open(file, errors="ignore") as text:
                    for number, line in enumerate(text, 1):
                        match = INCLUDE.match(line)

                        if match and match.group(1) in RANK and RANK[match.group(1)] > RANK[folder]:
                            relative = os.path.relpath(file, root)
                            problems.append(f"{relative}:{number}: {line.strip()} (runs upward)")

    for problem in problems:
        print(problem)

    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
