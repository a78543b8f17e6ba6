#!/usr/bin/env python3
"""The manual pages: each renders without a single warning, and the console
edition's page documents exactly the options and the formats its --help
lists, so a new option or format cannot land without its entry. The forms
of the command in the page's SYNOPSIS, in the usage lines of --help and in
the README's synopsis are the same, word for word, and the README's table
of what mail readers make of each format is the one in docs/formats.md.
The Japanese pages (ja/ beside each page) render as cleanly, and the
console edition's names the same options, formats, forms and exit
statuses as the English one and as the Japanese --help.

Usage: manual_test.py VELMORA_EXPORT README.md velmora-export.1 [PAGE...]
"""
import os
import re
import shlex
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


# The sections the checks read, by their names in the Japanese pages.
JAPANESE_SECTIONS = {"SYNOPSIS": "書式", "OPTIONS": "オプション", "FORMATS": "形式", "EXIT STATUS": "終了ステータス"}


def japanese_page(page):
    return os.path.join(os.path.dirname(page), "ja", os.path.basename(page))


def check_renders(page, japanese=False):
    # groff's own warnings (-ww), then man-db's pipeline as a reader gets it;
    # a Japanese page through preconv (-k) to a device that has its characters.
    groff = ["groff", "-k", "-Tutf8"] if japanese else ["groff"]
    for command in (groff + ["-man", "-ww", "-z", page], ["man", "--warnings", "-E", "UTF-8", "-l", page]):
        result = run(command)
        if result.returncode != 0 or result.stderr:
            sys.exit(f"{' '.join(command)}: exit {result.returncode}\n{result.stderr}")


def section_tags(page, section, japanese=False):
    """The tags of the .TP entries of a section, without font changes."""
    lines = open(page, encoding="utf-8").read().splitlines()
    start = lines.index(".SH " + (JAPANESE_SECTIONS[section] if japanese else section))
    end = next(i for i in range(start + 1, len(lines)) if lines[i].startswith(".SH "))
    tags = [re.sub(r"^\.[A-Z]+ +", "", lines[i + 1]) for i in range(start, end) if lines[i] == ".TP"]
    return re.sub(r"\\f[BIRP]", "", " ".join(tags)).replace("\\-", "-")


def synopsis_forms(page, japanese=False):
    """The command's forms in the page's SYNOPSIS, one .SY block each, as
    they read once rendered: "velmora-export [-q] ... MAILBOX [OUTPUT]"."""
    lines = open(page, encoding="utf-8").read().splitlines()
    start = lines.index(".SH " + (JAPANESE_SECTIONS["SYNOPSIS"] if japanese else "SYNOPSIS"))
    end = next(i for i in range(start + 1, len(lines)) if lines[i].startswith(".SH "))
    forms, words = [], []
    for line in lines[start + 1:end]:
        macro, _, rest = line.partition(" ")
        args = shlex.split(rest.replace("\\-", "-"))
        if macro == ".SY":
            words = [rest]
        elif macro == ".YS":
            forms.append(" ".join(words))
        elif macro == ".OP":
            words.append("[" + " ".join(args) + "]")
        elif macro in (".B", ".I"):
            words.append(" ".join(args))
        elif macro in (".BR", ".IR", ".RI"):
            # Alternating fonts: the arguments join without blanks.
            words.append("".join(args))
        else:
            sys.exit(f"{page}: SYNOPSIS: no rule for {line!r}")
    return forms


def help_forms(help_text, lead="Usage:"):
    """The usage lines at the top of --help, without "Usage:"."""
    forms = []
    for line in help_text.splitlines():
        if not (line.startswith(lead + " ") or (forms and line.startswith("       "))):
            break
        forms.append(line.removeprefix(lead).strip())
    return forms


def readme_forms(readme):
    """The first code block of the README's section on the console edition."""
    text = open(readme, encoding="utf-8").read()
    block = re.search(r"(?ms)^## The console edition\n.*?^```\n(.*?)^```", text)
    if not block:
        sys.exit(f"{readme}: no synopsis block under '## The console edition'")
    return block.group(1).splitlines()


def check_synopses(manual, readme, help_text):
    page = synopsis_forms(manual)
    for where, forms in (("--help", help_forms(help_text)), (readme, readme_forms(readme))):
        if forms != page:
            sys.exit(f"{where}: the command's forms differ from the SYNOPSIS of {manual}\n"
                     f"  {where}:\n    " + "\n    ".join(forms) + "\n  page:\n    " + "\n    ".join(page))


def compare(page, what, listed, documented):
    if not listed:
        sys.exit(f"no {what} found in the output of --help")
    if listed != documented:
        sys.exit(f"{page}: {what} not documented: {sorted(listed - documented)}; "
                 f"documented but unknown to --help: {sorted(documented - listed)}")


def reader_table(path):
    """The table whose heading line is "| reader | classic | ...", as text."""
    text = open(path, encoding="utf-8").read()
    match = re.search(r"(?m)^\| reader \| classic \|.*\n(?:\|.*\n)+", text)
    if not match:
        sys.exit(f"{path}: no table of what mail readers make of each format")
    return match.group(0)


def main():
    program, readme, manual, others = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    for page in [manual] + others:
        check_renders(page)
    help_text = run([program, "--help"]).stdout
    options = set(OPTION.findall(help_text))
    compare(manual, "options", options, set(OPTION.findall(section_tags(manual, "OPTIONS"))))
    formats = set(HELP_FORMAT.findall(help_text))
    compare(manual, "formats", formats, set(section_tags(manual, "FORMATS").split()))
    check_synopses(manual, readme, help_text)
    formats_md = os.path.join(os.path.dirname(manual), "formats.md")
    if reader_table(readme) != reader_table(formats_md):
        sys.exit(f"the table of mail readers differs between {readme} and {formats_md}")
    check_japanese(program, manual, others, options, formats)
    print(f"{len(others) + 1} pages and their Japanese ones render cleanly; documented: {' '.join(sorted(options))}; "
          f"formats {' '.join(sorted(formats))}; the same synopsis in the page, --help and {readme}; "
          f"the same table of mail readers in {readme} and {formats_md}")


def check_japanese(program, manual, others, options, formats):
    """The Japanese pages beside the English ones: each renders cleanly; the
    console edition's is in step with the English page and the Japanese
    --help."""
    for page in [manual] + others:
        if not os.path.exists(japanese_page(page)):
            sys.exit(f"{page}: no Japanese page {japanese_page(page)}")
        check_renders(japanese_page(page), japanese=True)
    ja = japanese_page(manual)
    compare(ja, "options", options, set(OPTION.findall(section_tags(ja, "OPTIONS", True))))
    compare(ja, "formats", formats, set(section_tags(ja, "FORMATS", True).split()))
    statuses = section_tags(manual, "EXIT STATUS")
    if section_tags(ja, "EXIT STATUS", True) != statuses:
        sys.exit(f"{ja}: EXIT STATUS names {section_tags(ja, 'EXIT STATUS', True)!r}, {manual} {statuses!r}")
    env = dict(os.environ, LC_ALL="ja_JP.UTF-8")
    env.pop("LANGUAGE", None)
    japanese_help = subprocess.run([program, "--help"], capture_output=True, text=True, env=env).stdout
    if synopsis_forms(ja, True) != synopsis_forms(manual) or help_forms(japanese_help, "使い方:") != synopsis_forms(manual):
        sys.exit(f"{ja}: the command's forms differ from those of {manual} or of the Japanese --help")


if __name__ == "__main__":
    main()
