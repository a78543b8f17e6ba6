#!/usr/bin/env python3
"""Each message once, as mail readers see it.

Builds an intact mailbox of bounces and digests whose returned header
lines ("Received:", "Return-Path:", "Date:") start 512-byte blocks, checks
that the classic format makes partial messages of them (so the mailbox
does test the rule), and that the mboxrd, eml and maildir outputs hold the
stored messages exactly, once each: mboxrd read by Python's mailbox, eml
counted, and the Maildir read by Python's mailbox.Maildir, mutt (-f DIR)
and the mblaze tools (mlist, mshow). The Maildir is exported twice into one
folder: nothing is left in tmp/, no name is used twice, and each file is
dated with its message's date.

Usage: each_message_once.py VELMORA_EXPORT WORK_FOLDER
"""
import email.utils
import mailbox
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from round_trip import BLOCK, check, fresh_work, mutt, unquote  # noqa: E402


def at_block_start(head, returned):
    """A body that puts the returned part's first line at the start of the
    message's second block, at a line start."""
    fill = BLOCK - len(head) - 2
    assert fill > 0, head
    return head + b"x" * fill + b"\r\n" + returned


RETURNED = (b"Received: from mx.example.jp by mx.example.net; Mon, 4 Mar 2024 18:00:00 +0900\r\n"
            b"Return-Path: <taro@example.jp>\r\n"
            b"Date: Mon, 4 Mar 2024 18:00:00 +0900\r\n"
            b"Subject: Report\r\n\r\nThe report.\r\n.\r\nFrom the desk of Taro.\r\n")


def message(number, day):
    date = b"Date: %s Mar 2024 09:%02d:00 +0900\r\n" % (day, number)
    kind = (b"bounce", b"digest", b"plain")[number % 3]
    head = (b"Return-Path: <>\r\n" + date + b"From: MAILER-DAEMON@example.net\r\nSubject: " + kind +
            b" %d\r\n\r\n" % number)
    if kind == b"bounce":
        return at_block_start(head + b"--- returned message ---\r\n", RETURNED)
    if kind == b"digest":
        # Two digested messages, the second one's Date line on a block start.
        first = b"Date: Sun, 3 Mar 2024 10:00:00 +0000\r\nSubject: part 1\r\n\r\n" + b"y" * 600 + b"\r\n"
        text = head + first
        fill = -(len(text) + 2) % BLOCK
        return text + b"z" * fill + b"\r\n" + b"Date: Sun, 3 Mar 2024 11:00:00 +0000\r\nSubject: part 2\r\n\r\n.\r\n"
    return head + b"Nothing returned.\r\n"


MESSAGES = [message(n, b"%d" % (1 + n % 28)) for n in range(12)]


def export(exporter, fmt, box, out):
    result = subprocess.run([exporter, "--format", fmt, box, out], check=True, capture_output=True, text=True)
    return result.stderr


def lf(text):
    return text.replace(b"\r\n", b"\n")


def maildir_files(folder):
    return sorted(os.listdir(os.path.join(folder, "cur")))


def mblaze(folder, home):
    """mlist lists the Maildir's messages; mshow prints each raw."""
    env = dict(os.environ, HOME=home, MBLAZE=os.path.join(home, ".mblaze"))
    listed = subprocess.run(["mlist", folder], check=True, capture_output=True, env=env).stdout.split(b"\n")
    paths = sorted(path for path in listed if path)
    return [subprocess.run(["mshow", "-n", "-H", "-r", path], check=True, capture_output=True, env=env).stdout
            for path in paths]


def main():
    exporter, work = sys.argv[1], sys.argv[2]
    home, box = fresh_work(work, "bounces.mbx", MESSAGES)
    texts = [lf(m) for m in MESSAGES]

    # The classic format exports the returned parts again: the mailbox has them.
    classic = export(exporter, "classic", box, os.path.join(work, "box.txt"))
    if "started inside another message" not in classic:
        sys.exit(f"the mailbox has no starts inside its messages: {classic}")

    summary = export(exporter, "mboxrd", box, os.path.join(work, "box.mbox"))
    if f": {len(MESSAGES)} messages, " not in summary or "starts inside messages skipped" not in summary:
        sys.exit(f"mboxrd: {summary}")
    mbox = mailbox.mbox(os.path.join(work, "box.mbox"), create=False)
    check("mboxrd, python mailbox", [unquote(mbox.get_bytes(key)) for key in mbox.keys()], texts)

    export(exporter, "eml", box, os.path.join(work, "eml"))
    eml = sorted(os.listdir(os.path.join(work, "eml")))
    check("eml", [open(os.path.join(work, "eml", name), "rb").read() for name in eml], MESSAGES)

    folder = os.path.join(work, "Maildir")
    export(exporter, "maildir", box, folder)
    first = maildir_files(folder)
    # Names sort in mailbox order.
    maildir = mailbox.Maildir(folder, create=False)
    keys = sorted(maildir.keys(), key=lambda key: first.index(key + ":2,"))
    check("maildir, python mailbox.Maildir", [maildir.get_bytes(key) for key in keys], texts)
    os.mkdir(os.path.join(work, "mutt"))
    # A Maildir has no order of its own, and mutt's "mailbox order" is that of
    # the files' inode numbers, which files made while other programs make
    # theirs do not keep: the same messages, in any order.
    check("maildir, mutt -f", sorted(mutt(folder, os.path.join(work, "mutt"), "maildir")), sorted(texts))
    check("maildir, mlist and mshow", mblaze(folder, home), texts)

    # The delivery rule: every file in cur/ as unread, dated, none in tmp/;
    # a second run into the same Maildir, with or without --deep, delivers
    # nothing again and replaces nothing, also after mutt read a message.
    for name, text in zip(first, MESSAGES):
        date = [line for line in text.split(b"\r\n") if line.startswith(b"Date: ")][0][6:].decode()
        mtime = int(os.stat(os.path.join(folder, "cur", name)).st_mtime)
        if not name.endswith(":2,") or mtime != email.utils.parsedate_to_datetime(date).timestamp():
            sys.exit(f"maildir: {name} is not unread or not dated {date}")
    read = first[0][: -len(":2,")] + ":2,S"
    os.rename(os.path.join(folder, "cur", first[0]), os.path.join(folder, "cur", read))
    export(exporter, "maildir", box, folder)
    subprocess.run([exporter, "-q", "--deep", "--format", "maildir", box, folder], check=True)
    both = maildir_files(folder)
    if both != sorted([read] + first[1:]) or os.listdir(os.path.join(folder, "tmp")):
        sys.exit(f"maildir: two more runs gave {both}, tmp/ holds {os.listdir(os.path.join(folder, 'tmp'))}")
    check("maildir, three runs", [open(os.path.join(folder, "cur", n), "rb").read() for n in both], texts)
    print(f"maildir: three runs, {len(both)} names, each message once, none left in tmp/, dated", flush=True)


if __name__ == "__main__":
    main()
