#!/usr/bin/env python3
"""The manual pages: each renders without a single warning, and the console
edition's page documents exactly the options its --help lists, so a new
option cannot land without its entry.

Usage: manual_test.py VELMORA_EXPORT velmora-export.1 [PAGE...]
"""
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])(--?[a-z](?:[a-z-]*[a-z])?)")


def run(command):
    try:
        return subprocess.run(command, capture_output=True, text=True)
    except FileNotFoundError:
        sys.exit(f"{command[0]} is not installed; scripts/install-deps.sh installs it")


def check_renders(page):
    # groff's own warnings (-ww), then man-db's pipeline as a reader gets it.
    for command in (["groff", "-man", "-ww", "-z", page], ["man", "--warnings", "-E", "UTF-8", "-l", page]):
        result = run(command)
        if result.returncode != 0 or result.stderr:
            sys.exit(f"{' '.join(command)}: exit {result.returncode}\n{result.stderr}")


def documented_options(page):
    """The options named in the tags of the OPTIONS section."""
    lines = open(page, encoding="utf-8").read().splitlines()
    start = lines.index(".SH OPTIONS")
    end = next(i for i in range(start + 1, len(lines)) if lines[i].startswith(".SH "))
    tags = [lines[i + 1] for i in range(start, end) if lines[i] == ".TP"]
    text = re.sub(r"\\f[BIRP]", "", " ".join(tags)).replace("\\-", "-")
    return set(OPTION.findall(text))


def main():
    program, manual, others = sys.argv[1], sys.argv[2], sys.argv[3:]
    for page in [manual] + others:
        check_renders(page)
    help_text = run([program, "--help"]).stdout
    listed = set(OPTION.findall(help_text))
    if not listed:
        sys.exit(f"no options found in the output of {program} --help")
    documented = documented_options(manual)
    if listed != documented:
        sys.exit(f"{manual}: options not documented: {sorted(listed - documented)}; "
                 f"documented but unknown to --help: {sorted(documented - listed)}")
    print(f"{len(others) + 1} pages render cleanly; {len(listed)} options documented: {' '.join(sorted(listed))}")


if __name__ == "__main__":
    main()
