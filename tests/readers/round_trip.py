#!/usr/bin/env python3
"""The mboxrd export, opened by real mail readers.

Builds a mailbox whose messages carry the lines that trip mbox readers
(body lines starting with "From ", ">From ", ">>From ", dot-stuffed lines,
no Date, no Return-Path, Japanese headers), exports it as mboxrd, and
checks that Python's mailbox module, git mailsplit, formail, mutt and
NeoMutt each find exactly the messages the engine found, each equal to the
message text the eml format writes, with LF line endings, once unquoted;
and that mutt, NeoMutt and mblaze find the same texts in the Maildir. The
mailbox also holds a header section that runs into its text, a message
cut short with the next one hidden behind its filler, and a last message
that runs on to the end.

Usage: round_trip.py VELMORA_EXPORT WORK_FOLDER
"""
import mailbox
import os
import re
import shutil
import subprocess
import sys

BLOCK = 512


def stored(text):
    """A message as the mail client stores it: CR LF lines, dot-stuffed,
    the end line, padded to the next block boundary."""
    lines = text.split(b"\r\n")
    body = b"\r\n".join(b"." + line if line.startswith(b".") else line for line in lines)
    data = body + b".\r\n"
    return data + b"~" * (-len(data) % BLOCK)


MESSAGES = [
    b"Return-Path: <alice@example.org>\r\n"
    b"Date: Tue, 5 Mar 2024 09:15:00 +0900\r\n"
    b"From: =?ISO-2022-JP?B?GyRCOzNFRBsoQg==?= <yamada@example.jp>\r\n"
    b"Subject: =?ISO-2022-JP?B?GyRCMnE1RCROO3FOQRsoQg==?=\r\n"
    b"\r\n"
    b"From here on, every line is a trap.\r\n"
    b">From the quoted.\r\n"
    b">>From the twice quoted.\r\n"
    b"From\r\n"
    b".dotted line\r\n"
    b"..\r\n"
    b"From export\r\n",
    b"Return-Path: <>\r\n"
    b"Received: from mx.example.jp by mx.example.net; Wed, 6 Mar 2024 18:30:11 +0900\r\n"
    b"Subject: no Date field\r\n"
    b"\r\n"
    b"From me to you.\r\n",
    b"Date: 7 Mar 24 01:02 GMT\r\n"
    b"Subject: \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e, raw UTF-8, no Return-Path\r\n"
    b"Content-Type: text/plain; charset=UTF-8\r\n"
    b"\r\n"
    b"\xe6\x9c\xac\xe6\x96\x87\r\n"
    b"\r\n"
    b"\r\n",
    b"Received: by nobody; garbage date\r\n"
    b"Subject: no date at all\r\n"
    b"\r\n"
    b">>>From deep\r\n"
    b"last line\r\n",
]
# A header section that runs straight into its text: the export puts the
# empty line in.
NO_GAP = (b"Date: Sat, 9 Mar 2024 00:00:00 +0000\r\n"
          b"Subject: no empty line\r\n"
          b"the text begins here\r\n"
          b"Received: a text line that looks like a field\r\n")
# A last message that ran on to the end of the mailbox, without a line end.
RUN_ON = b"Date: Fri, 8 Mar 2024 00:00:00 +0000\r\nSubject: cut off\r\n\r\nno end"
# A message that lost its last bytes with its end line, and the next one
# right behind its filler, inside it, off the block grid: the export ends
# the cut message there and exports the hidden one as its own.
CUT_KEPT = b"Date: Sun, 10 Mar 2024 00:00:00 +0000\r\nSubject: cut short\r\n\r\nBody of mes"
HIDDEN = b"Date: Mon, 11 Mar 2024 00:00:00 +0000\r\nSubject: behind the cut\r\n\r\nfound behind the cut\r\n"


def cut_and_hidden():
    data = CUT_KEPT + b"\0" * 40 + HIDDEN + b".\r\n"
    return data + b"\0" * (-len(data) % BLOCK)


# What follows MESSAGES in the mailbox, and the messages it holds: the one
# without its empty line, the cut one, the hidden one, the one that runs on.
TAIL = stored(NO_GAP) + cut_and_hidden() + RUN_ON
TAIL_MESSAGES = 4


def unquote(text):
    return re.sub(rb"(?m)^>(>*From )", rb"\1", text)


def check(reader, found, expected):
    if len(found) != len(expected):
        sys.exit(f"{reader}: {len(found)} messages, expected {len(expected)}")
    for i, (got, want) in enumerate(zip(found, expected)):
        if got != want:
            sys.exit(f"{reader}: message {i + 1} differs\n got: {got!r}\nwant: {want!r}")
    print(f"{reader}: {len(found)} messages, all equal", flush=True)


def without_from_line(text):
    assert text.startswith(b"From "), text[:40]
    return text[text.index(b"\n") + 1:]


def without_format_empty_line(text):
    """Readers that keep the empty line the format puts after each message."""
    assert text.endswith(b"\n\n"), text[-40:]
    return text[:-1]


def python_mailbox(path):
    box = mailbox.mbox(path, create=False)
    return [unquote(box.get_bytes(key)) for key in box.keys()]


def git_mailsplit(path, work):
    out = os.path.join(work, "mailsplit")
    os.mkdir(out)
    subprocess.run(["git", "mailsplit", "--mboxrd", "-o" + out, path], check=True, stdout=subprocess.DEVNULL)
    # mailsplit keeps the separator line and the empty line after the
    # message; it has undone the quoting itself.
    return [without_format_empty_line(without_from_line(open(os.path.join(out, name), "rb").read()))
            for name in sorted(os.listdir(out))]


def formail(path, work):
    out = os.path.join(work, "formail")
    os.mkdir(out)
    with open(path, "rb") as mbox:
        subprocess.run(["formail", "-s", "sh", "-c", 'cat > "$0/$FILENO"', out], stdin=mbox, check=True)
    # formail hands over the separator line and the empty line too.
    return [unquote(without_format_empty_line(without_from_line(open(os.path.join(out, name), "rb").read())))
            for name in sorted(os.listdir(out), key=int)]


MUTT_SEPARATOR = b"\n=====velmora-export round trip=====\n"


def mutt(path, work, folder_type="mbox", program="mutt"):
    """mutt (or NeoMutt, which reads the same settings) pipes every
    message, raw, to one file. It wants a terminal, so
    it gets a pseudo-terminal from script(1); nothing is shown. Its mail
    folder, spool and mbox are inside the work folder, so it has nothing to
    ask (a missing ~/Mail makes it ask, and the question eats the keys).
    A Maildir's messages come without a separator line."""
    out = os.path.join(work, "mutt.out")
    muttrc = os.path.join(work, "muttrc")
    folder = os.path.join(work, "Mail")
    os.mkdir(folder)
    with open(muttrc, "w") as rc:
        rc.write("set pipe_split=yes pipe_decode=no wait_key=no auto_tag=yes read_only=yes quit=yes\n")
        rc.write(f"set folder='{folder}' spoolfile='{path}' mbox='{path}' record='' postponed='{folder}/postponed'\n")
        rc.write('set pipe_sep="%s"\n' % MUTT_SEPARATOR.decode().replace("\n", "\\n"))
        rc.write(f"set mbox_type={folder_type} sort=mailbox-order\n")
    command = (f"{program} -n -F '{muttrc}' -f '{path}' -e "
               f"'push \"<tag-pattern>~A<enter><pipe-entry>cat >> {out}<enter><quit>\"'")
    subprocess.run(["script", "-qec", command, "/dev/null"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   env=dict(os.environ, TERM="vt100", MAIL=path), check=True, timeout=60)
    pieces = open(out, "rb").read().split(MUTT_SEPARATOR)
    if pieces and pieces[-1] == b"":
        pieces.pop()
    if folder_type == "maildir":
        return pieces
    return [unquote(without_from_line(piece)) for piece in pieces]


def own_home(work):
    """Gives the readers a home of their own inside work, and returns it: no
    dotfiles of the account, and nothing they create lands in the account's
    home."""
    home = os.path.join(work, "home")
    os.mkdir(home)
    os.environ["HOME"] = home
    for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "MBLAZE"):
        os.environ.pop(name, None)
    return home


def fresh_work(work, name, texts, tail=b""):
    """Empties work, gives the readers a home of their own in it and writes
    the mailbox name there: each of texts stored, then tail as it is.
    Returns the home and the mailbox's path."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    home = own_home(work)
    box = os.path.join(work, name)
    with open(box, "wb") as f:
        f.write(b"".join(stored(text) for text in texts) + tail)
    return home, box


def main():
    exporter, work = sys.argv[1], sys.argv[2]
    _, box = fresh_work(work, "box.mbx", MESSAGES, TAIL)

    # The engine's own view: the classic text of each message, one file each.
    subprocess.run([exporter, "-q", "--format", "eml", box, os.path.join(work, "eml")], check=True)
    eml = sorted(os.listdir(os.path.join(work, "eml")))
    classic = [open(os.path.join(work, "eml", name), "rb").read() for name in eml]
    assert len(classic) == len(MESSAGES) + TAIL_MESSAGES, eml
    expected = []
    for text in classic:
        lf = text.replace(b"\r\n", b"\n")
        expected.append(lf if lf.endswith(b"\n") else lf + b"\n")

    mbox = os.path.join(work, "box.mbox")
    subprocess.run([exporter, "-q", "--format", "mboxrd", box, mbox], check=True)

    check("python mailbox", python_mailbox(mbox), expected)
    check("git mailsplit --mboxrd", git_mailsplit(mbox, work), expected)
    check("formail -s", formail(mbox, work), expected)
    check("mutt", mutt(mbox, work), expected)
    neomutt = os.path.join(work, "neomutt")
    os.mkdir(neomutt)
    check("neomutt", mutt(mbox, neomutt, program="neomutt"), expected)

    # The Maildir of the same mailbox in the Maildir readers.
    from each_message_once import mblaze  # noqa: E402 (it imports this file)
    maildir = os.path.join(work, "Maildir")
    subprocess.run([exporter, "-q", "--format", "maildir", box, maildir], check=True)
    lf = [text.replace(b"\r\n", b"\n") for text in classic]
    for program in ("mutt", "neomutt"):
        folder = os.path.join(work, program + "-maildir")
        os.mkdir(folder)
        # In an order of their own (see each_message_once.py).
        check(f"maildir, {program} -f", sorted(mutt(maildir, folder, "maildir", program)), sorted(lf))
    check("maildir, mlist and mshow", mblaze(maildir, os.environ["HOME"]), lf)


if __name__ == "__main__":
    main()
