#!/usr/bin/env python3
"""The classic output, opened by mbox readers, and the warning about it.

Exports the mailbox of round_trip.py (body lines beginning "From ",
">From ", ">>From ") in the classic format and shows what the README's
reader table says of it: Python's mailbox module takes each body line
beginning with "From " for the start of a message; git mailsplit refuses
the file; formail, which wants an empty line before a separator, sees one
message. The console's warning after the export counts exactly the
messages with lines matching >*"From ", and the mboxrd output of the same
mailbox is read back whole.

Usage: classic_misread.py VELMORA_EXPORT WORK_FOLDER
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from round_trip import CUT_KEPT, HIDDEN, MESSAGES, NO_GAP, RUN_ON, TAIL, formail, fresh_work, python_mailbox  # noqa: E402


def main():
    exporter, work = sys.argv[1], sys.argv[2]
    _, box = fresh_work(work, "box.mbx", MESSAGES, TAIL)
    # As the classic format writes them: the hidden message stays inside
    # the cut one, as stored.
    texts = MESSAGES + [NO_GAP, CUT_KEPT + b"\0" * 40 + HIDDEN, RUN_ON]
    from_lines = sum(len(re.findall(rb"(?m)^From ", text)) for text in texts)
    misread = sum(1 for text in texts if re.search(rb"(?m)^>*From ", text))
    assert from_lines > 0 and 0 < misread < len(texts), (from_lines, misread)

    # A header section without its empty line takes in the message after it.
    run_together = set()
    for i, text in enumerate(texts[:-1]):
        header = text.split(b"\r\n\r\n")[0].split(b"\r\n")
        if any(b":" not in line and not line.startswith((b" ", b"\t")) for line in header):
            run_together.update((i, i + 1))
    assert len(run_together) == 2, run_together

    classic = os.path.join(work, "box.txt")
    run = subprocess.run([exporter, box, classic], check=True, capture_output=True, text=True)
    warning = (f"velmora-export: {misread} messages hold lines that mail readers may take for a message start "
               f"(lines beginning \"From \"); {len(run_together)} messages run together with another in mail "
               f"readers (a header section without its empty line takes in the message after it); --format mboxrd "
               f"keeps them\n")
    if not run.stderr.endswith(warning):
        sys.exit(f"classic: the warning is not {warning!r}: {run.stderr!r}")
    print(f"classic: warned of {misread} of {len(texts)} messages", flush=True)

    found = len(python_mailbox(classic))
    if found != len(texts) + from_lines:
        sys.exit(f"python mailbox: {found} messages in the classic output, "
                 f"expected {len(texts)} and one more for each of {from_lines} \"From \" lines")
    print(f"python mailbox, classic: {found} messages for {len(texts)}", flush=True)

    mailsplit = subprocess.run(["git", "mailsplit", "--mboxrd", "-o" + work, classic], capture_output=True)
    if mailsplit.returncode == 0:
        sys.exit(f"git mailsplit took the classic output: {mailsplit.stdout!r}")
    print(f"git mailsplit, classic: refused ({mailsplit.stderr.decode().strip()})", flush=True)

    found = len(formail(classic, work))
    if found != 1:
        sys.exit(f"formail: {found} messages in the classic output, expected 1")
    print(f"formail -s, classic: 1 message for {len(texts)}", flush=True)

    mbox = os.path.join(work, "box.mbox")
    run = subprocess.run([exporter, "--format", "mboxrd", box, mbox], check=True, capture_output=True, text=True)
    # mboxrd ends the cut message where the hidden one starts, and exports it.
    if "mail readers" in run.stderr or len(python_mailbox(mbox)) != len(texts) + 1:
        sys.exit(f"mboxrd: {run.stderr!r}, {len(python_mailbox(mbox))} messages")
    print(f"python mailbox, mboxrd: {len(texts) + 1} messages, no warning", flush=True)


if __name__ == "__main__":
    main()
