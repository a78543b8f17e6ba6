#!/usr/bin/env python3
"""The mboxrd, eml and maildir outputs as Thunderbird reads them.

Exports the mailbox of round_trip.py (body lines that trip mbox readers,
Japanese subjects, a message without Date, one cut off), with a body
line that reads as an mbox separator, a header section that runs
straight into its text before another message, a message with a single
header field, and a message that lost its last bytes with its end line so
that the next one lies behind the cut, inside it. Then starts Thunderbird headless with a
profile of its own and speaks its Marionette remote protocol (length-
prefixed JSON over TCP) to run privileged scripts in it:

- the mboxrd output is the mbox file of a local folder;
- the Maildir output is the folder of a local folder whose account stores
  its mail as Maildir;
- each eml file is copied into a local folder, one by one, by
  Thunderbird's copy of a message file (MailServices.copy.copyFileMessage);

and checks in each that Thunderbird lists every message once, with the
subject (encoded words decoded) and Message-ID it has, and gives back each
message's text whole: exactly as stored but for the line ends (the mboxrd
quoting taken off again), the header section's empty line put in, and the
line end Thunderbird gives a last line without one. The one exception is
Thunderbird's own rule for mbox files: a separator followed by fewer than
two header fields is a line of the message before, so the message with a
single field shows inside the one before it there.

Thunderbird, its home, its temporary files and its profile are inside the
work folder. It lives at most THUNDERBIRD_SECONDS, is killed with every
process it started when the test ends however it ends (by its parent-death
signal when the test itself is killed), and its profile is removed.

Usage: thunderbird.py VELMORA_EXPORT WORK_FOLDER
"""
import contextlib
import email.header
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dovecot import read  # noqa: E402
from round_trip import BLOCK, MESSAGES, RUN_ON, fresh_work, stored  # noqa: E402

THUNDERBIRD_SECONDS = 100  # its whole life, whatever happens to the test
START_SECONDS = 60  # until it listens, on a busy machine
SCRIPT_SECONDS = 60  # for one script run in it

# A body that holds what an mbox file's separator and header section read
# (Thunderbird takes a "From " line for a separator when header fields
# follow it): a reader that found it unquoted would start a message there.
PASTED_MBOX = (b"Date: Mon, 11 Mar 2024 08:00:00 +0000\r\n"
               b"Subject: an mbox file pasted in\r\n"
               b"Message-ID: <mbox-file-pasted-in@example.org>\r\n\r\n"
               b"The file began:\r\n\r\n"
               b"From alice@example.org Tue Mar  5 00:15:00 2024\r\n"
               b"Date: Tue, 5 Mar 2024 09:15:00 +0900\r\n"
               b"Subject: inside\r\n\r\n"
               b"the pasted text\r\n")

# A header section without its empty line, and a message after it that it
# would take in.
NO_GAP = (b"Date: Sat, 9 Mar 2024 10:00:00 +0000\r\n"
          b"Subject: header into text\r\n"
          b"Message-ID: <header-into-text@example.org>\r\n"
          b"This text follows the header section at once.\r\n"
          b"From the second line on.\r\n")
NO_GAP_SHOWN = NO_GAP.replace(b">\r\nThis", b">\r\n\r\nThis")
AFTER_NO_GAP = (b"Date: Sat, 9 Mar 2024 11:00:00 +0000\r\n"
                b"Subject: after the header into text\r\n"
                b"Message-ID: <after-header-into-text@example.org>\r\n\r\nNext.\r\n")

# A message with a single header field: Thunderbird takes a separator
# followed by fewer than two fields for a line of the message before, so
# in an mbox file it shows this one inside that one, after the separator
# line the mboxrd format gives it.
ONE_FIELD = b"Date: Sat, 9 Mar 2024 12:00:00 +0000\r\n\r\nA message with one header field.\r\n"
ONE_FIELD_SEPARATOR = b"From MAILER-DAEMON Sat Mar  9 12:00:00 2024\n"

# A message that lost its last bytes with its end line: the next stored
# message now follows its filler, inside it, off the 512-byte grid.
CUT_KEPT = (b"Date: Sun, 10 Mar 2024 09:00:00 +0000\r\n"
            b"Subject: cut short\r\n"
            b"Message-ID: <cut-short@example.org>\r\n\r\nBody of mes")
CUT_SHOWN = CUT_KEPT + b"\0" * 40
BEHIND_CUT = (b"Date: Sun, 10 Mar 2024 10:00:00 +0000\r\n"
              b"Subject: behind the cut\r\n"
              b"Message-ID: <behind-the-cut@example.org>\r\n\r\nthird\r\n")


def cut_blocks():
    """The cut message and the one behind it, as the mailbox holds them:
    the one behind ends with its end line, then filler to the block end."""
    data = CUT_SHOWN + BEHIND_CUT + b".\r\n"
    return data + b"\0" * (-len(data) % BLOCK)


def mailbox_bytes():
    texts = MESSAGES[:2] + [PASTED_MBOX, NO_GAP, AFTER_NO_GAP, ONE_FIELD] + MESSAGES[2:]
    return b"".join(stored(text) for text in texts) + cut_blocks() + RUN_ON


# Each message's text as a reader should get it (CR LF, dot-stuffing
# undone), in mailbox order.
EXPECTED = (MESSAGES[:2] + [PASTED_MBOX, NO_GAP_SHOWN, AFTER_NO_GAP, ONE_FIELD] + MESSAGES[2:] +
            [CUT_SHOWN, BEHIND_CUT, RUN_ON])


def header(text, name):
    """A one-line field of the header section, or None."""
    found = re.search(rb"(?mi)^" + name + rb": ?(.*?)\r?$", text.split(b"\n\r\n")[0].split(b"\n\n")[0])
    return found.group(1).decode() if found else None


def decoded_subject(text):
    value = header(text, b"Subject") or ""
    return str(email.header.make_header(email.header.decode_header(value)))


def message_id(text):
    value = header(text, b"Message-ID")
    return value.strip("<>") if value else None


# Thunderbird's own lines, which it puts at the top of each message it
# stores into an mbox folder itself (a copied file), holding its flags.
OWN_LINES = re.compile(rb"\A(?:X-Mozilla-(?:Status|Status2|Keys):[^\n]*\n)*")


# In Thunderbird: the account's root folder by the server's host name.
PRELUDE = r"""
const { MailServices } = ChromeUtils.importESModule("resource:///modules/MailServices.sys.mjs");
function rootOf(host) {
  return MailServices.accounts.findServer("nobody", host, "none").rootFolder;
}
"""

# Copies the files arguments[2] one by one into a new folder arguments[1]
# of the account arguments[0]; gives back how many messages it holds.
COPY_FILES = PRELUDE + r"""
const [host, name, paths] = arguments;
return (async () => {
  const root = rootOf(host);
  root.createSubfolder(name, null);
  const folder = root.getChildNamed(name);
  for (const path of paths) {
    const file = Cc["@mozilla.org/file/local;1"].createInstance(Ci.nsIFile);
    file.initWithPath(path);
    await new Promise((resolve, reject) => {
      MailServices.copy.copyFileMessage(file, folder, null, false, 0, "", {
        onStartCopy() {},
        onProgress() {},
        setMessageKey() {},
        getMessageId() { return null; },
        onStopCopy(status) {
          Components.isSuccessCode(status) ? resolve() : reject(new Error(`${path}: copy failed, ${status}`));
        },
      }, null);
    });
  }
  return folder.getTotalMessages(false);
})();
"""

# The messages of the folder arguments[1] of the account arguments[0], as
# Thunderbird lists them (parsing the folder first when it has no summary
# yet): each one's key, decoded subject, Message-ID and raw text, the
# text as a string of bytes.
READ_FOLDER = PRELUDE + r"""
const [host, name] = arguments;
return (async () => {
  const folder = rootOf(host).getChildNamed(name).QueryInterface(Ci.nsIMsgLocalMailFolder);
  await new Promise((resolve, reject) => {
    const listener = {
      OnStartRunningUrl() {},
      OnStopRunningUrl(url, status) {
        Components.isSuccessCode(status) ? resolve() : reject(new Error(`parsing ${name} failed, ${status}`));
      },
    };
    try {
      folder.getDatabaseWithReparse(listener, null);
      resolve();
    } catch (e) {
      // The folder is being parsed: the listener hears the end.
      if (e.result != Cr.NS_ERROR_NOT_INITIALIZED) throw e;
    }
  });
  const messages = [];
  const all = folder.msgDatabase.enumerateMessages();
  while (all.hasMoreElements()) {
    const hdr = all.getNext().QueryInterface(Ci.nsIMsgDBHdr);
    const uri = folder.getUriForMsg(hdr);
    const raw = await new Promise((resolve, reject) => {
      const parts = [];
      MailServices.messageServiceFromURI(uri).streamMessage(uri, {
        onStartRequest() {},
        onDataAvailable(request, stream, offset, count) {
          const bytes = Cc["@mozilla.org/binaryinputstream;1"].createInstance(Ci.nsIBinaryInputStream);
          bytes.setInputStream(stream);
          parts.push(bytes.readBytes(count));
        },
        onStopRequest(request, status) {
          Components.isSuccessCode(status) ? resolve(parts.join("")) : reject(new Error(`${uri}: ${status}`));
        },
        QueryInterface: ChromeUtils.generateQI(["nsIStreamListener", "nsIRequestObserver"]),
      }, null, null, false, "");
    });
    messages.push({ key: hdr.messageKey, subject: hdr.mime2DecodedSubject, id: hdr.messageId, raw });
  }
  return messages;
})();
"""


class Marionette:
    """A Marionette client: each packet is its JSON's length in decimal,
    ":", and the JSON; a command is [0, id, name, parameters], its answer
    [1, id, error, result]. Every read waits until the deadline at most."""

    def __init__(self, port, deadline):
        self.deadline = deadline
        self.socket = socket.create_connection(("127.0.0.1", port), timeout=self.left())
        self.data = b""
        self.last_id = 0
        hello = self.packet()
        if hello.get("applicationType") != "gecko":
            sys.exit(f"thunderbird: port {port} does not speak Marionette: {hello}")

    def left(self):
        left = self.deadline - time.monotonic()
        if left <= 0:
            raise TimeoutError("thunderbird: no answer before the deadline")
        return left

    def read_until(self, size):
        while len(self.data) < size:
            self.socket.settimeout(self.left())
            chunk = self.socket.recv(1 << 16)
            if not chunk:
                raise ConnectionError("thunderbird closed the Marionette connection")
            self.data += chunk

    def packet(self):
        while b":" not in self.data:
            self.read_until(len(self.data) + 1)
        length, _ = self.data.split(b":", 1)
        start = len(length) + 1
        self.read_until(start + int(length))
        body, self.data = self.data[start:start + int(length)], self.data[start + int(length):]
        return json.loads(body)

    def command(self, name, parameters=None, seconds=SCRIPT_SECONDS):
        self.deadline = time.monotonic() + seconds
        self.last_id += 1
        body = json.dumps([0, self.last_id, name, parameters or {}]).encode()
        self.socket.sendall(b"%d:%s" % (len(body), body))
        kind, answer_id, error, result = self.packet()
        if kind != 1 or answer_id != self.last_id:
            sys.exit(f"thunderbird: {name}: an answer out of turn: {[kind, answer_id]}")
        if error:
            sys.exit(f"thunderbird: {name}: {error.get('error')}: {error.get('message')}")
        return result

    def run(self, script, *args):
        """A script in the privileged (chrome) scope; a promise it returns
        is waited for."""
        return self.command("WebDriver:ExecuteScript", {"script": script, "args": list(args)})["value"]


def preferences(accounts):
    """user.js: Marionette on a port of its own choosing, nothing asked at
    the start, nothing sent out, and one local account per (host, folder,
    store) of accounts."""
    prefs = {
        "marionette.port": 0,
        "mail.shell.checkDefaultClient": False,
        "mail.provider.suppress_dialog_on_startup": True,
        "mailnews.start_page.enabled": False,
        "mailnews.database.global.indexer.enabled": False,
        "app.update.disabledForTesting": True,
        "extensions.update.enabled": False,
        "datareporting.policy.dataSubmissionEnabled": False,
        "toolkit.telemetry.reportingpolicy.firstRun": False,
        "network.connectivity-service.enabled": False,
        "mail.accountmanager.accounts": ",".join(f"account{n}" for n in range(1, len(accounts) + 1)),
        "mail.accountmanager.localfoldersserver": "server1",
    }
    for n, (host, folder, store) in enumerate(accounts, 1):
        prefs[f"mail.account.account{n}.server"] = f"server{n}"
        prefs[f"mail.server.server{n}.type"] = "none"
        prefs[f"mail.server.server{n}.userName"] = "nobody"
        prefs[f"mail.server.server{n}.hostname"] = host
        prefs[f"mail.server.server{n}.name"] = host
        prefs[f"mail.server.server{n}.directory"] = folder
        prefs[f"mail.server.server{n}.storeContractID"] = f"@mozilla.org/msgstore/{store};1"
    return "".join(f"user_pref({json.dumps(k)}, {json.dumps(v)});\n" for k, v in prefs.items())


def group_alive(group):
    """Whether a process of the group is still running (zombies aside)."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[2]) == group and fields[0] != "Z":
            return True
    return False


@contextlib.contextmanager
def thunderbird(work, accounts):
    """Thunderbird, headless, on a fresh profile in work; yields a
    Marionette session in its privileged scope."""
    profile = os.path.join(work, "thunderbird-profile")
    home = os.path.join(work, "thunderbird-home")
    os.makedirs(profile)
    for name in ("tmp", "config", "data", "cache", "run"):
        os.makedirs(os.path.join(home, name), mode=0o700)
    with open(os.path.join(profile, "user.js"), "w") as f:
        f.write(preferences(accounts))
    env = {name: value for name, value in os.environ.items()
           if name not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XAUTHORITY")}
    env.update(HOME=home, TMPDIR=os.path.join(home, "tmp"), XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
               XDG_RUNTIME_DIR=os.path.join(home, "run"), MOZ_CRASHREPORTER_DISABLE="1", MOZ_NO_REMOTE="1")
    log = os.path.join(work, "thunderbird.log")
    # timeout, in a session of its own, passes a TERM on to the whole group
    # and kills what is left 5 seconds later; setpriv gives it that TERM
    # should this test die first.
    with open(log, "wb") as out:
        process = subprocess.Popen(["setpriv", "--pdeathsig", "TERM", "timeout", "-k", "5", str(THUNDERBIRD_SECONDS),
                                    "thunderbird", "--headless", "--marionette", "-remote-allow-system-access",
                                    "--no-remote", "--profile", profile],
                                   stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT, env=env,
                                   start_new_session=True)
    try:
        port_file = os.path.join(profile, "MarionetteActivePort")
        deadline = time.monotonic() + START_SECONDS
        session = None
        while session is None:
            if process.poll() is not None:
                sys.exit(f"thunderbird ended before it listened (status {process.returncode}):\n{read(log)}")
            if time.monotonic() > deadline:
                sys.exit(f"thunderbird did not listen within {START_SECONDS} seconds:\n{read(log)}")
            # The port it took is written into the profile once it listens;
            # a file read while being written holds no port that answers.
            port = read(port_file).strip()
            if port.isdigit():
                with contextlib.suppress(ConnectionRefusedError):
                    session = Marionette(int(port), deadline)
            time.sleep(0.05)
        session.command("WebDriver:NewSession", {"capabilities": {}})
        session.command("Marionette:SetContext", {"value": "chrome"})
        session.command("WebDriver:SetTimeouts", {"script": SCRIPT_SECONDS * 1000})
        yield session
    except BaseException:
        tail = "".join(read(log).splitlines(keepends=True)[-20:])
        print(f"thunderbird's output ends (all of it in {log}):\n{tail}", flush=True)
        raise
    finally:
        with contextlib.suppress(ProcessLookupError):
            os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        deadline = time.monotonic() + 20
        while group_alive(process.pid):
            if time.monotonic() > deadline:
                sys.exit(f"thunderbird: processes of group {process.pid} still run after SIGKILL")
            time.sleep(0.05)
        shutil.rmtree(profile)


def check(reader, found, expected):
    """found: what Thunderbird listed; expected: for each message it should
    list, its text as Thunderbird should give it and the text it was
    exported from (whose subject and Message-ID it should show)."""
    if len(found) != len(expected):
        listed = "\n".join(f"  {m['subject']!r} <{m['id']}>, {len(m['raw'])} bytes" for m in found)
        sys.exit(f"thunderbird, {reader}: {len(found)} messages, expected {len(expected)}:\n{listed}")
    for got, (shown, text) in zip(found, expected):
        raw = got["raw"].encode("latin-1")  # each character a byte
        if raw != shown:
            sys.exit(f"thunderbird, {reader}: {decoded_subject(text)!r} differs\n got: {raw!r}\nwant: {shown!r}")
        if got["subject"] != decoded_subject(text):
            sys.exit(f"thunderbird, {reader}: the subject {got['subject']!r}, not {decoded_subject(text)!r}")
        if message_id(text) is not None and got["id"] != message_id(text):
            sys.exit(f"thunderbird, {reader}: {decoded_subject(text)!r} has the Message-ID {got['id']!r}")
    print(f"thunderbird, {reader}: {len(found)} messages, each once and whole, subjects and Message-IDs as sent",
          flush=True)


def lf(text):
    return text.replace(b"\r\n", b"\n")


def ended(text, end):
    return text if text.endswith(b"\n") else text + end


def main():
    exporter, work = sys.argv[1], sys.argv[2]
    _, box = fresh_work(work, "box.mbx", [])
    with open(box, "wb") as f:
        f.write(mailbox_bytes())
    mbox_account = os.path.join(work, "mbox-account")
    maildir_account = os.path.join(work, "maildir-account")
    os.makedirs(mbox_account)
    os.makedirs(maildir_account)

    # The outputs are written where the accounts' folders are: the mboxrd
    # file is the mbox folder "rescued", the Maildir the maildir folder.
    def export(fmt, out):
        subprocess.run([exporter, "-q", "--format", fmt, box, out], check=True)

    export("mboxrd", os.path.join(mbox_account, "rescued"))
    export("maildir", os.path.join(maildir_account, "rescued"))
    eml_folder = os.path.join(work, "eml")
    export("eml", eml_folder)
    emls = [os.path.join(eml_folder, name) for name in sorted(os.listdir(eml_folder))]

    accounts = [("mbox", mbox_account, "berkeleystore"), ("maildir", maildir_account, "maildirstore")]
    with thunderbird(work, accounts) as session:
        version = session.run("return Services.appinfo.version;")
        print(f"thunderbird {version}", flush=True)
        # The mboxrd quoting taken off; the one-field message inside the one
        # before it, after the empty line that ends that one.
        mbox = [(ended(lf(text), b"\n"), text) for text in EXPECTED]
        joined = EXPECTED.index(ONE_FIELD)
        mbox[joined - 1:joined + 1] = [(mbox[joined - 1][0] + b"\n" + ONE_FIELD_SEPARATOR + lf(ONE_FIELD),
                                        EXPECTED[joined - 1])]
        check("mboxrd as an mbox folder", session.run(READ_FOLDER, "mbox", "rescued"), mbox)
        # A Maildir has no order: its messages in the order of their subjects.
        maildir = sorted(session.run(READ_FOLDER, "maildir", "rescued"), key=lambda m: m["subject"])
        check("maildir as a maildir folder", maildir, sorted(((lf(t), t) for t in EXPECTED),
                                                             key=lambda m: decoded_subject(m[1])))
        copied = session.run(COPY_FILES, "mbox", "eml", emls)
        if copied != len(emls):
            sys.exit(f"thunderbird, eml: {copied} messages in the folder after copying {len(emls)} files")
        # Thunderbird writes its own status lines at the top of each copied
        # file's message, and ends a last line without a line end.
        found = session.run(READ_FOLDER, "mbox", "eml")
        for message in found:
            message["raw"] = OWN_LINES.sub(b"", message["raw"].encode("latin-1"), count=1).decode("latin-1")
        check("eml files copied into a folder", found, [(ended(text, b"\r\n"), text) for text in EXPECTED])


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("thunderbird test: terminated"))
    main()
