#!/usr/bin/env python3
"""Turns a translators' po file into the program's table of that language:
one C string per entry of the list of texts, in the list's order, so that
the programs carry their translations inside them.

Fails, naming the entries, when a text of the list has no translation (or
a fuzzy or empty one), when the po file translates a text the list does
not hold, or when a translation's "{N}" places differ from its English.

Usage: po_table.py TEXT_LIST PO OUTPUT
"""
import re
import sys

ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}


def unescape(literal):
    return re.sub(r"\\(.)", lambda m: ESCAPES[m.group(1)], literal)


def list_texts(path):
    """The (name, English) pairs of VELMORA_TEXT(name, "..." "...")."""
    source = open(path, encoding="utf-8").read()
    source = re.sub(r"(?m)^\s*//.*$", "", source)
    entries = []
    for match in re.finditer(r'VELMORA_TEXT\(\s*(k\w+)\s*,((?:\s*"(?:[^"\\]|\\.)*")+)\s*\)', source):
        literals = re.findall(r'"((?:[^"\\]|\\.)*)"', match.group(2))
        entries.append((match.group(1), "".join(unescape(x) for x in literals)))
    return entries


def po_entries(path):
    """msgid -> (msgstr, fuzzy) of every entry but the header."""
    entries = {}
    fuzzy = False
    field = None
    current = {}

    def finish():
        nonlocal fuzzy, current
        if "msgid" in current and current["msgid"] != "":
            entries[current["msgid"]] = (current.get("msgstr", ""), fuzzy)
        fuzzy = False
        current = {}

    for line in open(path, encoding="utf-8").read().splitlines() + [""]:
        line = line.strip()
        if not line:
            finish()
            field = None
        elif line.startswith("#,"):
            fuzzy = fuzzy or "fuzzy" in line
        elif line.startswith("#"):
            continue
        elif line.startswith('"'):
            current[field] += unescape(line[1:-1])
        else:
            keyword, _, rest = line.partition(" ")
            if keyword in current:
                finish()
            field = keyword
            current[field] = unescape(rest.strip()[1:-1])
    return entries


def c_string(text):
    out = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t")
    # A literal per line of text: the table stays readable.
    return '"' + out.replace("\\n", '\\n"\n    "').removesuffix('\n    ""') + '"'


def main(text_list, po, output):
    texts = list_texts(text_list)
    translations = po_entries(po)
    problems = []
    rows = []
    for name, english in texts:
        found = translations.get(english)
        if found is None:
            problems.append(f"{name}: no entry for msgid {english!r}")
            continue
        text, fuzzy = found
        if fuzzy or not text:
            problems.append(f"{name}: {'fuzzy' if fuzzy else 'untranslated'}")
        if sorted(re.findall(r"\{\d\}", text)) != sorted(re.findall(r"\{\d\}", english)):
            problems.append(f"{name}: the places {{N}} differ from the English")
        rows.append(f"    // {name}\n    {c_string(text)},\n")
    known = {english for _, english in texts}
    problems += [f"no text of the list has msgid {m!r}" for m in translations if m not in known]
    if problems:
        sys.exit(f"{po}:\n  " + "\n  ".join(problems))
    with open(output, "w", encoding="utf-8") as out:
        out.write(f"// Made from {po.split('/')[-1]} by po_table.py: edit the po file, not this one.\n")
        out.writelines(rows)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
