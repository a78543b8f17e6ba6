#!/usr/bin/env python3
"""Writes examples/sample.mbx: a small Velmora mailbox of messages we wrote
ourselves, laid out as the client stores them.

Each message starts at a 512-byte block boundary, has CR LF line endings,
is dot-stuffed (a line starting with "." gets another one) and ends with a
line holding a single dot. The rest of its last block is left-over bytes;
one whole block is free space, and the remains of a deleted message sit off
a block boundary, where the export must not find them.
"""
import base64
import email.header
import pathlib

BLOCK = 512


def stuff(lines):
    return b"".join((b"." + l if l.startswith(b".") else l) + b"\r\n" for l in lines) + b".\r\n"


def pad(data, filler=b"\0"):
    return data + filler * (-len(data) % BLOCK)


def jis(text):
    return text.encode("iso2022_jp")


def subject_jis(text):
    return email.header.Header(text, "iso-2022-jp").encode().encode("ascii")


english = [
    b"Return-Path: <alice@example.org>",
    b"Received: from mail.example.org by mx.example.net; Tue, 3 Mar 2009 09:15:02 +0900",
    b"Date: Tue, 3 Mar 2009 09:14:55 +0900",
    b"From: Alice <alice@example.org>",
    b"To: Taro Yamada <taro@example.net>",
    b"Subject: Meeting notes",
    b"Message-ID: <20090303091455.1@example.org>",
    b"",
    b"Hi Taro,",
    b"",
    b"Here are the notes from Monday.",
    b".hidden files are kept as they were.",
    b"From now on we meet on Tuesdays.",
    b"..",
    b"Alice",
]

japanese = [
    b"Received: from mx.example.jp by mx.example.net; Wed, 4 Mar 2009 18:30:11 +0900",
    b"Date: Wed, 4 Mar 2009 18:30:00 +0900",
    b"From: =?ISO-2022-JP?B?GyRCOzNFRBsoQg==?= <yamada@example.jp>",
    b"To: taro@example.net",
    b"Subject: " + subject_jis("会議の資料"),
    b"MIME-Version: 1.0",
    b"Content-Type: text/plain; charset=ISO-2022-JP",
    b"Content-Transfer-Encoding: 7bit",
    b"",
    jis("山田です。"),
    jis("明日の会議の資料をお送りします。"),
    jis("よろしくお願いいたします。"),
]

attachment_bytes = bytes(range(256)) * 6
encoded = base64.encodebytes(attachment_bytes).replace(b"\n", b"\r\n").rstrip(b"\r\n").split(b"\r\n")
with_attachment = [
    b"Date: Thu, 5 Mar 2009 08:00:00 +0000",
    b"From: Bob <bob@example.com>",
    b"To: taro@example.net",
    b"Subject: The figures",
    b"MIME-Version: 1.0",
    b'Content-Type: multipart/mixed; boundary="b1"',
    b"",
    b"--b1",
    b"Content-Type: text/plain; charset=us-ascii",
    b"",
    b"The figures are attached.",
    b"...and the totals are on the last page.",
    b"",
    b"--b1",
    b"Content-Type: application/octet-stream; name=figures.bin",
    b"Content-Transfer-Encoding: base64",
    b"",
    *encoded,
    b"--b1--",
]

deleted = b"xx" + stuff([b"Date: Fri, 6 Mar 2009 00:00:00 +0000", b"Subject: deleted", b"", b"gone"])

# One free block between the first and the second message.
mailbox = pad(stuff(english), b"~") + b"\0" * BLOCK + pad(stuff(japanese)) + pad(deleted) + pad(stuff(with_attachment))

pathlib.Path(__file__).with_name("sample.mbx").write_bytes(mailbox)
print(f"sample.mbx: {len(mailbox)} bytes, 3 messages")
