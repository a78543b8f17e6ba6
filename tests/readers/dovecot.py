#!/usr/bin/env python3
"""The outputs as Dovecot sees them.

Exports the mailbox of round_trip.py (body lines that trip mbox readers,
Japanese subjects, a message without Date, a header section that runs
into its text, a message cut short with another hidden behind its filler,
one that runs on to the end) and checks:

- doveadm, with no server (the mail location given on its command line),
  finds every message of the mboxrd output, each as the engine wrote it:
  the text of the message with its ">From " quoting left in (Dovecot does
  not take it off again); and every message of the Maildir exactly;
- doveadm finds the Japanese subject by its decoded text in both;
- doveadm refuses the classic output as no mbox at all;
- of Maildirs exported into the user's Maildir, doveadm lists
  ~/Maildir/.rescued as the folder "rescued" and does not see
  ~/Maildir/rescued (Maildir++);
- a throwaway dovecot, listening on 127.0.0.1 only, takes every eml file
  by IMAP APPEND and serves it back exactly, and serves the exported
  Maildir as its INBOX (lines with CR LF, as IMAP wants); a NUL byte (the
  filler a cut message ends in) comes back as 0x80, as Dovecot sends it
  to a client that did not ask for BINARY.

Everything Dovecot needs (its configuration, base_dir, state, logs, home,
mail) is inside the work folder. As root, Dovecot runs as the account
65534, since it refuses to touch mail as root. The server is stopped when
the test ends, however it ends; should the test itself be killed, it is
stopped by its parent-death signal, and it never outlives its time limit.

Usage: dovecot.py VELMORA_EXPORT WORK_FOLDER
"""
import contextlib
import imaplib
import os
import pwd
import grp
import re
import signal
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from round_trip import MESSAGES, TAIL, TAIL_MESSAGES, check, fresh_work  # noqa: E402

# Subject of the first message, ISO-2022-JP encoded in the mailbox.
JAPANESE_SUBJECT = "会議の資料"
SERVER_SECONDS = 90  # the server's whole life, whatever happens to the test
PASSWORD = "round-trip"


def quoted(text):
    """The mboxrd quoting: one more ">" before each line matching >*From ."""
    return re.sub(rb"(?m)^(>*From )", rb">\1", text)


class Dovecot:
    """Dovecot's tools with a configuration of their own in `folder`."""

    def __init__(self, folder):
        self.folder = folder
        os.makedirs(os.path.join(folder, "home"))
        self.as_root = os.geteuid() == 0
        uid, gid = (65534, 65534) if self.as_root else (os.getuid(), os.getgid())
        self.user = pwd.getpwuid(uid).pw_name
        self.group = grp.getgrgid(gid).gr_name
        self.uid, self.gid = uid, gid
        self.config = os.path.join(folder, "dovecot.conf")
        self.log = os.path.join(folder, "dovecot.log")

    def own(self):
        """Hands the folder to the account Dovecot runs as."""
        if not self.as_root:
            return
        for root, folders, files in os.walk(self.folder):
            for name in [root] + [os.path.join(root, n) for n in folders + files]:
                os.lchown(name, self.uid, self.gid)
        # The folders above must let that account through, or every Dovecot
        # command fails with words that do not say why.
        if subprocess.run(self.command("test", "-w", self.folder)).returncode != 0:
            sys.exit(f"{self.folder}: the account {self.uid} that Dovecot runs as (it will not touch mail as "
                     "root) cannot reach this folder; build in a folder other accounts may pass through")

    def command(self, *args):
        """args run as Dovecot's account, with a parent-death signal: a
        killed test leaves nothing behind."""
        prefix = ["setpriv", "--pdeathsig", "TERM"]
        if self.as_root:
            prefix += [f"--reuid={self.uid}", f"--regid={self.gid}", "--clear-groups"]
        return prefix + ["env", "USER=tester", f"HOME={os.path.join(self.folder, 'home')}"] + list(args)

    def write_config(self, port=0, mail="maildir:~/Maildir"):
        f = self.folder
        with open(self.config, "w") as conf:
            conf.write(f"""base_dir = {f}/run
state_dir = {f}/state
log_path = {self.log}
ssl = no
disable_plaintext_auth = no
auth_mechanisms = plain
protocols = imap
listen = 127.0.0.1
shutdown_clients = yes
default_internal_user = {self.user}
default_internal_group = {self.group}
default_login_user = {self.user}
mail_location = {mail}
service imap-login {{
  chroot =
  inet_listener imap {{
    address = 127.0.0.1
    port = {port}
  }}
  inet_listener imaps {{
    port = 0
  }}
}}
service anvil {{
  chroot =
}}
passdb {{
  driver = static
  args = password={PASSWORD}
}}
userdb {{
  driver = static
  args = uid={self.uid} gid={self.gid} home={f}/home
}}
""")
        self.own()

    def doveadm(self, location, *args, check=True, formatter="pager"):
        """doveadm over the mail at location, no server; returns the result."""
        result = subprocess.run(self.command("doveadm", "-c", self.config, "-f", formatter, "-o",
                                             f"mail_location={location}", *args),
                                capture_output=True, timeout=60)
        if check and result.returncode != 0:
            sys.exit(f"doveadm {' '.join(args)}: status {result.returncode}\n{result.stderr.decode()}")
        return result

    def messages(self, location):
        """Every message of INBOX at location, in UID order, as doveadm
        fetches it."""
        listing = self.doveadm(location, "fetch", "uid", "mailbox", "INBOX", "all").stdout.decode()
        uids = [int(n) for n in re.findall(r"(?m)^uid: (\d+)$", listing)]
        texts = []
        for uid in uids:
            out = self.doveadm(location, "fetch", "text", "mailbox", "INBOX", "uid", str(uid)).stdout
            assert out.startswith(b"text:\n"), out[:40]
            texts.append(out[len(b"text:\n"):])
        return texts

    def search_subject(self, location, text):
        # One line per message found: its mailbox's GUID and its UID.
        out = self.doveadm(location, "search", "mailbox", "INBOX", "subject", text, formatter="flow").stdout
        return [int(line.split()[1]) for line in out.decode().splitlines()]

    @contextlib.contextmanager
    def server(self):
        """A dovecot on a free port of 127.0.0.1, stopped on leaving."""
        for attempt in range(5):
            port = free_port()
            self.write_config(port)
            if os.path.exists(self.log):
                os.remove(self.log)
            process = subprocess.Popen(self.command("timeout", "-k", "5", str(SERVER_SECONDS), "dovecot", "-F",
                                                    "-c", self.config),
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                       start_new_session=True)
            try:
                if wait_for_port(port, process):
                    yield port
                    return
            finally:
                stop(process)
            # Another program took the port between our look and dovecot's
            # bind: try another.
            print(f"dovecot did not listen on port {port} (attempt {attempt + 1}):\n{read(self.log)}", flush=True)
        sys.exit("dovecot: no port to listen on")


def read(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for_port(port, process, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if process.poll() is not None:
            return False
        with socket.socket() as s:
            s.settimeout(1)
            try:
                s.connect(("127.0.0.1", port))
                return True
            except OSError:
                pass
        time.sleep(0.05)
    return False


def stop(process):
    """Ends the server and every process it started: timeout runs in a
    session of its own, and passes TERM on to dovecot, which stops its
    services; whatever is left after the deadline is killed."""
    if process.poll() is None:
        with contextlib.suppress(ProcessLookupError):
            os.killpg(process.pid, signal.SIGTERM)
        try:
            process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            pass
    with contextlib.suppress(ProcessLookupError):
        os.killpg(process.pid, signal.SIGKILL)
    process.wait()


def imap_messages(imap, mailbox):
    typ, _ = imap.select(mailbox, readonly=True)
    assert typ == "OK", mailbox
    typ, data = imap.uid("FETCH", "1:*", "(BODY.PEEK[])")
    assert typ == "OK", data
    return [part[1] for part in data if isinstance(part, tuple)]


def imap_search_subject(imap, text):
    imap.literal = text.encode()
    typ, data = imap.uid("SEARCH", "CHARSET", "UTF-8", "SUBJECT")
    assert typ == "OK", data
    return [int(n) for n in data[0].split()]


def crlf(text):
    return text.replace(b"\n", b"\r\n")


def without_nul(text):
    return text.replace(b"\0", b"\x80")


def main():
    exporter, work = sys.argv[1], sys.argv[2]
    _, box = fresh_work(work, "box.mbx", MESSAGES, TAIL)

    dovecot = Dovecot(os.path.join(work, "dovecot"))
    mail = os.path.join(dovecot.folder, "mail")

    def export(fmt, name):
        subprocess.run([exporter, "-q", "--format", fmt, box, os.path.join(mail, name)], check=True)

    os.makedirs(mail)
    for fmt, name in (("eml", "eml"), ("mboxrd", "box.mbox"), ("maildir", "Maildir"), ("classic", "box.txt")):
        export(fmt, name)
    eml_folder = os.path.join(mail, "eml")
    classic = [open(os.path.join(eml_folder, n), "rb").read() for n in sorted(os.listdir(eml_folder))]
    assert len(classic) == len(MESSAGES) + TAIL_MESSAGES, classic
    maildir = [text.replace(b"\r\n", b"\n") for text in classic]
    mboxrd = [quoted(text if text.endswith(b"\n") else text + b"\n") for text in maildir]
    dovecot.write_config()

    # Indexes and the mbox's own status lines go below mail/: the outputs
    # are Dovecot's to change, as a user's copy would be.
    mbox_location = f"mbox:{mail}/mbox-folders:INBOX={mail}/box.mbox"
    maildir_location = f"maildir:{mail}/Maildir"
    check("doveadm, mboxrd (quoting kept)", dovecot.messages(mbox_location), mboxrd)
    check("doveadm, maildir", dovecot.messages(maildir_location), maildir)
    for name, location in (("mboxrd", mbox_location), ("maildir", maildir_location)):
        if dovecot.search_subject(location, JAPANESE_SUBJECT) != [1]:
            sys.exit(f"doveadm, {name}: the subject {JAPANESE_SUBJECT} is not found decoded")
    print(f"doveadm: {JAPANESE_SUBJECT} found by its decoded subject in both", flush=True)

    refused = dovecot.doveadm(f"mbox:{mail}/classic-folders:INBOX={mail}/box.txt", "fetch", "uid", "mailbox",
                              "INBOX", "all", check=False)
    if refused.returncode == 0 or b"isn't a valid mbox file" not in refused.stderr:
        sys.exit(f"doveadm took the classic output for an mbox: {refused.stdout!r} {refused.stderr!r}")
    print("doveadm, classic: refused (\"isn't a valid mbox file\")", flush=True)

    # The server's INBOX is the exported Maildir; the eml files are
    # appended to a folder of their own.
    home_maildir = os.path.join(dovecot.folder, "home", "Maildir")
    os.rename(os.path.join(mail, "Maildir"), home_maildir)
    # Maildir++: the folders beside the inbox are the ".NAME" folders in it;
    # one named without the dot is not seen.
    for name in (".rescued", "rescued"):
        export("maildir", os.path.join(home_maildir, name))
    listed = sorted(dovecot.doveadm(f"maildir:{home_maildir}", "mailbox", "list").stdout.decode().split())
    if listed != ["INBOX", "rescued"]:
        sys.exit(f"doveadm, Maildir++: the folders are {listed}, not INBOX and rescued")
    print("doveadm, Maildir++: ~/Maildir/.rescued seen as the folder rescued, ~/Maildir/rescued not seen", flush=True)
    with dovecot.server() as port:
        imap = imaplib.IMAP4("127.0.0.1", port, timeout=30)
        try:
            imap.login("tester", PASSWORD)
            imap.create("Rescued")
            for text in classic:
                typ, data = imap.append("Rescued", None, None, text)
                assert typ == "OK", data
            # Dovecot sends a NUL byte (the filler a cut message ends in) as
            # 0x80 to a client that did not ask for BINARY.
            check("dovecot IMAP, eml by APPEND (NUL as 0x80)", imap_messages(imap, "Rescued"),
                  [without_nul(text) for text in classic])
            check("dovecot IMAP, maildir as INBOX (CR LF, NUL as 0x80)", imap_messages(imap, "INBOX"),
                  [without_nul(crlf(text)) for text in maildir])
            for mailbox in ("Rescued", "INBOX"):
                imap.select(mailbox, readonly=True)
                if imap_search_subject(imap, JAPANESE_SUBJECT) != [1]:
                    sys.exit(f"dovecot IMAP, {mailbox}: the subject {JAPANESE_SUBJECT} is not found decoded")
            print(f"dovecot IMAP: {JAPANESE_SUBJECT} found by its decoded subject in both", flush=True)
            imap.logout()
        except BaseException:
            print(read(dovecot.log), flush=True)
            raise


if __name__ == "__main__":
    main()
