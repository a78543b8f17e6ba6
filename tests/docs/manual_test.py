#!/usr/bin/env python3
"""The manual pages: each renders without a single warning, and the console
edition's page documents exactly the options and the formats its --help
lists, so a new option or format cannot land without its entry.

Usage: manual_test.py VELMORA_EXPORT velmora-export.1 [PAGE...]
"""
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])(--?[a-z](?:[a-z-]*[a-z])?)")
# The formats in --help: "  --format FORMAT  classic: ..." and below it "    mboxrd: ...".
HELP_FORMAT = re.compile(r"(?m)^ +(?:--format FORMAT +)?([a-z0-9]+): ")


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


def section_tags(page, section):
    """The tags of the .TP entries of a section, without font changes."""
    lines = open(page, encoding="utf-8").read().splitlines()
    start = lines.index(".SH " + section)
    end = next(i for i in range(start + 1, len(lines)) if lines[i].startswith(".SH "))
    tags = [re.sub(r"^\.[A-Z]+ +", "", lines[i + 1]) for i in range(start, end) if lines[i] == ".TP"]
    return re.sub(r"\\f[BIRP]", "", " ".join(tags)).replace("\\-", "-")


def compare(page, what, listed, documented):
    if not listed:
        sys.exit(f"no {what} found in the output of --help")
    if listed != documented:
        sys.exit(f"{page}: {what} not documented: {sorted(listed - documented)}; "
                 f"documented but unknown to --help: {sorted(documented - listed)}")


def main():
    program, manual, others = sys.argv[1], sys.argv[2], sys.argv[3:]
    for page in [manual] + others:
        check_renders(page)
    help_text = run([program, "--help"]).stdout
    options = set(OPTION.findall(help_text))
    compare(manual, "options", options, set(OPTION.findall(section_tags(manual, "OPTIONS"))))
    formats = set(HELP_FORMAT.findall(help_text))
    compare(manual, "formats", formats, set(section_tags(manual, "FORMATS").split()))
    print(f"{len(others) + 1} pages render cleanly; documented: {' '.join(sorted(options))}; "
          f"formats {' '.join(sorted(formats))}")


if __name__ == "__main__":
    main()
