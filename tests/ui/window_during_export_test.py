#!/usr/bin/python3
"""The export dialog as a user meets it during a long export: the real
program (the Qt one, or the Win32 one under Wine) on a display of its own,
its export held half-way (DESTINATION.hold, tests/ui/shared/held_export.cpp).

With --browse-first, the mailbox's file dialog is opened by a click on
its 参照 and cancelled before the export, so that what a run leaves behind
(no settings file) includes what a file dialog would keep.

While the export is held, the window must answer the window system: a
_NET_WM_PING is answered, an area uncovered is painted again, a move is
taken in; its caption shows the percentage; a close request (the close
box's WM_DELETE_WINDOW, and Alt+F4 where the program handles it itself) is
ignored, and so are both browse buttons, clicked and by their mnemonics:
no file dialog comes up. Once released, the caption is "Export from
Velmora" again when the one result box comes up, centred over the window
where it was moved; the program ends with exit code 0 after it, and the
output is whole.

With --desktop-entry, the window's class (WM_CLASS) is the one the desktop
entry names as StartupWMClass, so that the desktop ties the window to the
entry (its icon, its name in the task bar).

With --signal NAME the export is stopped from outside instead, once the
caption shows a percentage: the program must end by that signal, with no
result box, the output holding the whole message before the stop and a
line on standard error that says so. With --end-session (the Win32 dialog
under Wine; COMMAND starts with Wine's program) the session is ended
instead (wineboot -e: WM_QUERYENDSESSION, WM_ENDSESSION): the same, and
exit code 143. With --lose-display the test runs its own X server and
ends it: the same, and exit code 1 (the toolkit's).

usage: window_during_export_test.py [--windows-paths] [--alt-f4] [--desktop-entry FILE] [--browse-first]
                                    [--signal NAME | --end-session | --lose-display] WORK_DIR COMMAND...
(on a display: DISPLAY set, but for --lose-display; COMMAND is started
with the mailbox and the output as its two arguments)
"""
import argparse
import os
import re
import select
import signal
import subprocess
import sys
import time

from Xlib import X, Xatom, display
from Xlib.protocol import event

CAPTION = "Export from Velmora"
FILE_DIALOGS = "エクスポートするメールボックス|出力するファイル"
# The centres of the two browse buttons in the window, as designed.
BROWSE_BUTTONS = ((284 + 57 // 2, 79 + 22 // 2), (284 + 57 // 2, 135 + 22 // 2))
SOURCE_FIELD = (12 + 261 // 2, 80 + 20 // 2)
DEADLINE = 60  # seconds for anything to happen, on a busy machine


def fail(message):
    print(f"window_during_export_test: {message}", file=sys.stderr)
    sys.exit(1)


def wait_until(what, check, seconds=DEADLINE, quiet=False):
    """Polls check() until it gives something true, which is returned; past
    the deadline, fails (or, quiet, returns None)."""
    end = time.monotonic() + seconds
    while True:
        found = check()
        if found:
            return found
        if time.monotonic() > end:
            if quiet:
                return None
            fail(f"gave up waiting: {what}")
        time.sleep(0.05)


class Screen:
    def __init__(self):
        self.d = display.Display()
        self.root = self.d.screen().root
        self.atom = self.d.intern_atom
        # The answers to pings come back to the root window, sent to those
        # who listen for its structure (Qt) or its children's (Wine).
        self.root.change_attributes(event_mask=X.StructureNotifyMask | X.SubstructureNotifyMask)

    def name(self, window):
        try:
            value = window.get_full_property(self.atom("_NET_WM_NAME"), self.atom("UTF8_STRING"))
            if value is not None:
                return value.value.decode("utf-8", "replace")
            value = window.get_full_property(Xatom.WM_NAME, X.AnyPropertyType)
            return value.value.decode("latin-1") if value is not None else None
        except Exception:  # a window gone in between
            return None

    def windows_named(self, pattern):
        """The mapped windows whose name matches pattern (a whole-text regex)."""
        found = []

        def walk(window):
            try:
                children = window.query_tree().children
            except Exception:
                return
            for child in children:
                name = self.name(child)
                try:
                    mapped = child.get_attributes().map_state == X.IsViewable
                except Exception:
                    mapped = False
                if mapped and name is not None and re.fullmatch(pattern, name):
                    found.append(child)
                walk(child)

        walk(self.root)
        return found

    def window_class(self, window):
        """The class part of WM_CLASS (instance NUL class NUL), or None."""
        value = window.get_full_property(Xatom.WM_CLASS, Xatom.STRING)
        if value is None:
            return None
        parts = bytes(value.value).split(b"\0")
        return parts[1].decode("latin-1") if len(parts) > 1 else None

    def geometry(self, window):
        """x, y, width, height on the screen."""
        g = window.get_geometry()
        at = window.translate_coords(self.root, 0, 0)
        return -at.x, -at.y, g.width, g.height

    def picture(self, x, y, width, height):
        return self.root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF).data

    def pings(self, window):
        """Whether the window answers a _NET_WM_PING before the deadline."""
        protocols = window.get_wm_protocols()
        if self.atom("_NET_WM_PING") not in protocols:
            fail("the window takes no _NET_WM_PING")
        stamp = int(time.monotonic() * 1000) & 0x7FFFFFFF
        ping = event.ClientMessage(
            window=window,
            client_type=self.atom("WM_PROTOCOLS"),
            data=(32, [self.atom("_NET_WM_PING"), stamp, window.id, 0, 0]),
        )
        window.send_event(ping, event_mask=0)
        self.d.flush()
        end = time.monotonic() + DEADLINE
        while time.monotonic() < end:
            while self.d.pending_events():
                answer = self.d.next_event()
                if (answer.type == X.ClientMessage and answer.window == self.root and
                        answer.data[1][0] == self.atom("_NET_WM_PING") and answer.data[1][1] == stamp):
                    return True
            time.sleep(0.02)
        return False

    def repaints(self, window):
        """Whether the window paints again what another window covered: the
        strip with the two descriptive texts, where nothing changes."""
        x, y, width, _ = self.geometry(window)
        strip = (x + 4, y + 10, width - 8, 36)
        before = self.picture(*strip)
        cover = self.root.create_window(x, y + 4, width, 48, 0, self.d.screen().root_depth, X.InputOutput,
                                        X.CopyFromParent, background_pixel=0xFF00FF, override_redirect=True)
        cover.map()
        self.d.sync()
        wait_until("the covering window drawn", lambda: self.picture(*strip) != before)
        cover.destroy()
        self.d.sync()
        end = time.monotonic() + DEADLINE
        while time.monotonic() < end:
            if self.picture(*strip) == before:
                return True
            time.sleep(0.05)
        return False

    def ask_to_close(self, window):
        """What the close box does: WM_DELETE_WINDOW."""
        close = event.ClientMessage(
            window=window,
            client_type=self.atom("WM_PROTOCOLS"),
            data=(32, [self.atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]),
        )
        window.send_event(close, event_mask=0)
        self.d.flush()


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True)


def browse_and_cancel(screen, main_window):
    """Opens the mailbox's file dialog by a click on its 参照, cancels it and
    puts the focus back in the source field."""
    xdotool("mousemove", "--window", str(main_window.id), *map(str, BROWSE_BUTTONS[0]), "click", "1")
    wait_until("the mailbox's file dialog", lambda: screen.windows_named(FILE_DIALOGS))

    # Esc on the dialog, found again each time: a toolkit may give it a new
    # window as it comes up.
    def cancelled():
        for shown in screen.windows_named(FILE_DIALOGS):
            subprocess.run(["xdotool", "key", "--window", str(shown.id), "Escape"], stderr=subprocess.DEVNULL)
        return wait_until("", lambda: not screen.windows_named(FILE_DIALOGS), 1, quiet=True)

    wait_until("the file dialog cancelled", cancelled)
    # Where Enter executes: on the focused 参照 it would browse again.
    xdotool("mousemove", "--window", str(main_window.id), *map(str, SOURCE_FIELD), "click", "1")


def own_display():
    """Starts an X server of the test's own on a free display (the
    lost-display case ends it) and points DISPLAY at it; returns it."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                              pass_fds=(write,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    end = time.monotonic() + DEADLINE
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([read], [], [], max(0.0, end - time.monotonic()))
        chunk = os.read(read, 16) if ready else b""
        if not chunk:
            server.kill()
            server.wait()
            fail("the X server of the test's own did not start")
        number += chunk
    os.close(read)
    os.environ["DISPLAY"] = ":" + number.decode().strip()
    return server


def ended_in_order(program, expected_status, what, screen, output, shown_output, work, log):
    """After the program was asked to end: it ends with expected_status, no
    result box came up (when the display is still there to show one), the
    output holds the whole message and standard error says so."""
    wait_until(f"the program's end after {what}", lambda: program.poll() is not None)
    log.flush()
    with open(os.path.join(work, "program.log"), "rb") as f:
        said = f.read().decode("utf-8", "replace")
    if program.returncode != expected_status:
        fail(f"exit status {program.returncode} after {what}, expected {expected_status}; it said {said!r}")
    if screen is not None and screen.windows_named("情報|エラー"):
        fail(f"a result box came up after {what}")
    if f"stopped: {shown_output} holds 1 message" not in said:
        fail(f"no line that says what the output holds: {said!r}")
    with open(output, "rb") as f:
        got = f.read()
    if got != b"From export\r\nDate: 1\r\n.x\r\n":
        fail(f"unexpected output {got[:80]!r}")
    print("window_during_export_test: passed")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--windows-paths", action="store_true", help="name the files as Z:\\... (Wine)")
    parser.add_argument("--alt-f4", action="store_true", help="the program handles Alt+F4 itself (Win32)")
    parser.add_argument("--desktop-entry", help="the desktop entry whose StartupWMClass the window must have")
    parser.add_argument("--browse-first", action="store_true", help="open and cancel a file dialog first")
    parser.add_argument("--signal", help="stop the export by this signal (TERM, HUP)")
    parser.add_argument("--end-session", action="store_true", help="end Wine's session during the export")
    parser.add_argument("--lose-display", action="store_true", help="end the test's own X server during the export")
    parser.add_argument("work")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    server = own_display() if options.lose_display else None
    try:
        run(options, server)
    finally:
        if server is not None and server.poll() is None:
            server.kill()
            server.wait()


def run(options, server):
    os.makedirs(options.work, exist_ok=True)
    mailbox = os.path.join(options.work, "box.mbx")
    output = os.path.join(options.work, "box.txt")
    hold = output + ".hold"
    for stale in (output, hold):
        if os.path.exists(stale):
            os.remove(stale)
    # One message, then 16 MiB of nothing: the engine reports every 4 MiB.
    with open(mailbox, "wb") as f:
        f.write(b"Date: 1\r\n..x\r\n.\r\n")
        f.truncate(16 << 20)
    open(hold, "w").close()

    def named(path):
        return "Z:" + path.replace("/", "\\") if options.windows_paths else path

    screen = Screen()
    log = open(os.path.join(options.work, "program.log"), "wb")
    program = subprocess.Popen([*options.command, named(mailbox), named(output)], stdin=subprocess.DEVNULL,
                               stdout=log, stderr=log)
    try:
        main_window = wait_until("a window captioned " + CAPTION,
                                 lambda: (screen.windows_named(re.escape(CAPTION)) or [None])[0])
        # Mapped small first under Wine, then given its size.
        wait_until("the window's full size", lambda: screen.geometry(main_window)[2:] == (351, 232))
        if options.desktop_entry:
            with open(options.desktop_entry, encoding="utf-8") as f:
                named_class = [line.split("=", 1)[1].strip() for line in f if line.startswith("StartupWMClass=")]
            if len(named_class) != 1:
                fail(f"{options.desktop_entry}: {len(named_class)} StartupWMClass lines, expected 1")
            if screen.window_class(main_window) != named_class[0]:
                fail(f"window class {screen.window_class(main_window)!r}, but the desktop entry names {named_class[0]!r}")
        if options.browse_first:
            browse_and_cancel(screen, main_window)
        xdotool("key", "--window", str(main_window.id), "Return")
        percent = re.escape(" - " + CAPTION)
        wait_until("a percentage in the caption", lambda: screen.windows_named("[1-9][0-9]?%" + percent))
        stop = (output, named(output), options.work, log)
        if options.signal:
            number = getattr(signal, "SIG" + options.signal)
            program.send_signal(number)
            ended_in_order(program, -number, "the signal", screen, *stop)
            return
        if options.end_session:
            subprocess.run([options.command[0], "wineboot", "-e"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=DEADLINE, check=True)
            ended_in_order(program, 128 + signal.SIGTERM, "the end of the session", screen, *stop)
            return
        if options.lose_display:
            server.terminate()
            server.wait(DEADLINE)
            ended_in_order(program, 1, "the display was lost", None, *stop)
            return

        if not screen.pings(main_window):
            fail("no answer to _NET_WM_PING during the export")
        if not screen.repaints(main_window):
            fail("an uncovered part of the window was not painted again during the export")
        xdotool("windowmove", str(main_window.id), "40", "60")
        wait_until("the window moved", lambda: screen.geometry(main_window)[:2] == (40, 60))
        screen.ask_to_close(main_window)
        if options.alt_f4:
            xdotool("key", "--window", str(main_window.id), "alt+F4")
        for x, y in BROWSE_BUTTONS:
            xdotool("mousemove", "--window", str(main_window.id), str(x), str(y), "click", "1")
        xdotool("key", "--window", str(main_window.id), "alt+b", "alt+f")
        # Answered after the move, the close requests and the clicks: they
        # were handled, and a file dialog they opened would be up by now.
        answered = screen.pings(main_window)
        if program.poll() is not None or not screen.windows_named("[1-9][0-9]?%" + percent):
            fail("a close request during the export closed the window")
        if not answered:
            fail("no answer to _NET_WM_PING after the move, the close requests and the clicks")
        if screen.windows_named(FILE_DIALOGS):
            fail("a browse button opened its file dialog during the export")

        os.remove(hold)
        box = wait_until("the result box 情報", lambda: screen.windows_named("情報"))
        if len(box) != 1:
            fail(f"{len(box)} result boxes")
        if screen.name(main_window) != CAPTION:
            fail(f"caption {screen.name(main_window)!r} with the result, expected {CAPTION!r}")
        wx, wy, ww, wh = screen.geometry(main_window)

        # Over the window: its centre inside the window (a toolkit that
        # centres it allows for a frame that it can only guess without a
        # window manager). Polled: a toolkit may place it just after mapping.
        def over_the_window():
            bx, by, bw, bh = screen.geometry(box[0])
            return wx <= bx + bw / 2 <= wx + ww and wy <= by + bh / 2 <= wy + wh

        if not wait_until("", over_the_window, 10, quiet=True):
            fail(f"the result box at {screen.geometry(box[0])}, not over the window at {(wx, wy, ww, wh)}")
        # Enter on the box, found again: a toolkit may have given it a new
        # window since.
        def dismissed_and_ended():
            for shown in screen.windows_named("情報"):
                subprocess.run(["xdotool", "key", "--window", str(shown.id), "Return"], stderr=subprocess.DEVNULL)
            try:
                program.wait(1)
                return True
            except subprocess.TimeoutExpired:
                return False

        wait_until("the program's end after the result box", dismissed_and_ended)
        status = program.returncode
        if status != 0:
            fail(f"exit code {status}, expected 0")
        with open(output, "rb") as f:
            got = f.read()
        if got != b"From export\r\nDate: 1\r\n.x\r\n":
            fail(f"unexpected output {got[:80]!r}")
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
        if os.path.exists(hold):
            os.remove(hold)
    print("window_during_export_test: passed")


if __name__ == "__main__":
    main()
