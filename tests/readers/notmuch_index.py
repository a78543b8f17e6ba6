#!/usr/bin/env python3
"""The Maildir output indexed by notmuch.

Exports the mailbox of round_trip.py, plus one stored fragment that holds
none of From, Subject and To, as a Maildir, and indexes it with notmuch
(its configuration and database in the work folder). notmuch must index
every message file but that fragment, which it takes for a non-mail file
(its own rule, which the README tells), show each file as written, give
each subject decoded as Python's email package decodes it, and find the
ISO-2022-JP subject by its Japanese text.

Usage: notmuch_index.py VELMORA_EXPORT WORK_FOLDER
"""
import email.header
import json
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from round_trip import MESSAGES, TAIL, TAIL_MESSAGES, fresh_work  # noqa: E402

# A fragment as the mailbox can hold one: trace fields only.
FRAGMENT = (b"Received: from mx.example.jp by mx.example.net; Tue, 5 Mar 2024 10:00:00 +0900\r\n"
            b"X-Note: no From, no Subject, no To\r\n\r\nA fragment.\r\n")
JAPANESE_SUBJECT = "会議の資料"


def decoded_subject(text):
    """The Subject field (one line in these messages), encoded words
    decoded, raw bytes read as UTF-8."""
    field = re.search(rb"(?mi)^Subject: ?(.*)$", text.split(b"\n\n")[0])
    value = field.group(1).decode() if field else ""
    return str(email.header.make_header(email.header.decode_header(value)))


def main():
    exporter, work = sys.argv[1], sys.argv[2]
    home, box = fresh_work(work, "box.mbx", MESSAGES + [FRAGMENT], TAIL)
    maildir = os.path.join(work, "Maildir")
    subprocess.run([exporter, "-q", "--format", "maildir", box, maildir], check=True)
    cur = os.path.join(maildir, "cur")
    files = {os.path.join(cur, name): open(os.path.join(cur, name), "rb").read() for name in os.listdir(cur)}
    assert len(files) == len(MESSAGES) + 1 + TAIL_MESSAGES, files
    fragment = [path for path, text in files.items() if b"X-Note: no From" in text]
    assert len(fragment) == 1, fragment

    os.mkdir(os.path.join(work, "notmuch-db"))
    config = os.path.join(work, "notmuch-config")
    with open(config, "w") as f:
        f.write(f"[database]\npath={os.path.join(work, 'notmuch-db')}\nmail_root={maildir}\n"
                "[user]\nname=Round Trip\nprimary_email=round-trip@example.org\n"
                "[new]\ntags=unread;inbox;\n[maildir]\nsynchronize_flags=false\n")
    env = dict(os.environ, NOTMUCH_CONFIG=config, HOME=home)

    def notmuch(*args):
        return subprocess.run(["notmuch", *args], check=True, capture_output=True, env=env, timeout=60)

    indexing = notmuch("new")
    indexed = set(notmuch("search", "--output=files", "*").stdout.decode().splitlines())
    if indexed != set(files) - set(fragment):
        sys.exit(f"notmuch indexed {sorted(indexed)}\nexpected every file but {fragment}")
    if f"Ignoring non-mail file: {fragment[0]}" not in indexing.stderr.decode():
        sys.exit(f"notmuch new did not say why it left out the fragment: {indexing.stderr.decode()}")
    print(f"notmuch: {len(indexed)} of {len(files)} files indexed, the one without From, Subject and To left out",
          flush=True)

    # notmuch's own ids (its own kind for a message without Message-ID),
    # each with the file it was read from.
    ids = json.loads(notmuch("search", "--output=messages", "--format=json", "*").stdout)
    for mid in ids:
        paths = notmuch("search", "--output=files", f"id:{mid}").stdout.decode().splitlines()
        shown = notmuch("show", "--format=raw", f"id:{mid}").stdout
        if len(paths) != 1 or shown != files[paths[0]]:
            sys.exit(f"notmuch: {mid} in {paths} shown as {shown!r}")
        subject = json.loads(notmuch("search", "--format=json", "--output=summary", f"id:{mid}").stdout)[0]["subject"]
        if subject != decoded_subject(files[paths[0]]):
            sys.exit(f"notmuch: {paths[0]} has the subject {subject!r}, not {decoded_subject(files[paths[0]])!r}")
    if len(ids) != len(indexed):
        sys.exit(f"notmuch: {len(ids)} messages in {len(indexed)} files")
    print(f"notmuch: {len(ids)} messages shown as written, subjects decoded", flush=True)

    found = notmuch("search", "--output=files", f"subject:{JAPANESE_SUBJECT}").stdout.decode().split()
    if len(found) != 1 or JAPANESE_SUBJECT not in decoded_subject(files[found[0]]):
        sys.exit(f"notmuch: subject:{JAPANESE_SUBJECT} found {found}")
    print(f"notmuch: {JAPANESE_SUBJECT} found by its decoded subject", flush=True)


if __name__ == "__main__":
    main()
