#!/usr/bin/env python3
"""The console edition speaks the language its user's settings ask for:
a table of (locale variables, command) -> the language of every line it
prints, run against the real program. The four sentences it shares with
the dialog are the same in every language and are left out of the
judgement, as are the paths and option names a line quotes. The exports
themselves are the same bytes in every language.

Usage: console_language_test.py VELMORA_EXPORT SAMPLE_MBX WORK_FOLDER
"""
import os
import re
import shutil
import subprocess
import sys

SHARED = [".mbxファイルがありません．", "出力ファイルを指定してください．",
          "出力ファイルと入力ファイルは別の名前を指定してください．", ".mbxファイルは出力ファイルに指定できません．"]
JAPANESE = re.compile(r"[\u3040-\u30ff\u3400-\u9fff\uff01-\uff60]")

# The locale variables of each row; every other one is unset.
LOCALES = [
    ({"LANG": "C"}, "en"),
    ({"LC_ALL": "C.UTF-8"}, "en"),
    ({"LANG": "ja_JP.UTF-8"}, "ja"),
    ({"LC_ALL": "ja_JP.UTF-8", "LANG": "C"}, "ja"),
    ({"LC_MESSAGES": "ja_JP.UTF-8"}, "ja"),
    ({"LANG": "ja_JP.UTF-8", "LC_MESSAGES": "C"}, "en"),
    ({"LANG": "ja_JP.UTF-8", "LC_ALL": "C"}, "en"),
    ({"LANG": "de_DE.UTF-8"}, "en"),
    ({"LANG": "de_DE.UTF-8", "LANGUAGE": "ja"}, "ja"),
    ({"LANG": "ja_JP.UTF-8", "LANGUAGE": "en:ja"}, "en"),
    ({"LANG": "C", "LANGUAGE": "ja"}, "en"),  # LANGUAGE is not read for the C locale, as by gettext
    ({}, "en"),
]
VARIABLES = ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG")


def language_of(line, quoted):
    for text in SHARED + quoted:
        line = line.replace(text, "")
    # Option names, the program's name and the words of a synopsis are the
    # same in every language.
    line = re.sub(r"velmora-export|(?<![\w-])--?[a-z][a-z-]*|\b[A-Z]{2,}\b", "", line)
    if JAPANESE.search(line):
        return "ja"
    return "en" if re.search(r"[a-z]{3}", line) else None


def main(program, sample, work):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "batch"))
    box = os.path.join(work, "box.mbx")
    shutil.copy(sample, box)
    shutil.copy(sample, os.path.join(work, "batch", "one.mbx"))
    missing = os.path.join(work, "nosuch.mbx")
    out = os.path.join(work, "out.txt")
    commands = [
        ["--help"],
        [box, out],
        [box, out, "--deep", "--format", "mboxrd"],
        ["--list", box],
        [missing],
        [box, "-"],
        [box, box],
        ["--frobnicate"],
        ["--list", box, "--deep"],
        ["--batch", os.path.join(work, "batch")],
        ["--salvage", out, box, out],
    ]
    failures = []
    exports = {}
    for variables, expected in LOCALES:
        env = {k: v for k, v in os.environ.items() if k not in VARIABLES}
        env.update(variables)
        for args in commands:
            run = subprocess.run([program] + args, capture_output=True, env=env, timeout=60)
            lines = (run.stdout + run.stderr).decode("utf-8").splitlines()
            if args[0] == "--list":
                lines = lines[-1:]  # the rows are the mailbox's, the columns' names the scripts'
            said = [(line, language_of(line, [work])) for line in lines]
            wrong = [line for line, language in said if language not in (expected, None)]
            if not said or wrong:
                failures.append(f"{variables} {args}: expected {expected}, got {wrong or 'nothing'}")
            if os.path.exists(out) and args[0] == box:
                with open(out, "rb") as f:
                    exports.setdefault(tuple(args), set()).add(f.read())
                os.remove(out)
    for args, outputs in exports.items():
        if len(outputs) != 1:
            failures.append(f"{args}: the export differs between languages")
    if failures:
        sys.exit("\n".join(failures))
    print(f"{len(LOCALES)} locales x {len(commands)} commands: every line in the expected language")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
