#!/usr/bin/env python3
"""Plays one short local visit of a gyrandor binary in a pseudo-terminal.

The visit passes the title, opens the high-score list, goes back to the main
menu and leaves, the way a caller would. It checks that each screen came, that
the UTF-8 screens hold the box and block characters of the CP437 art, that the
program ends with status 0 after the farewell, and that the system folder's
log and activity file are as a finished visit leaves them.

Usage: short_visit.py [--launcher 'CMD ...'] [--root DIR [--chroot 'CMD ...']]
                      [--no-path] BINARY SYSTEM_FOLDER

--launcher runs the binary through a command (qemu-user for an ARM build).
--root runs it inside DIR with chroot (or the --chroot command); BINARY and
SYSTEM_FOLDER are then paths inside DIR. --no-path leaves out --path, so that
the program fills its own folder from its sample data: SYSTEM_FOLDER is then
that folder, to be checked afterwards.
"""
import argparse
import os
import pty
import select
import shlex
import signal
import sys
import time


class Visit:
    def __init__(self, argv):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.environ["TERM"] = "xterm"
            try:
                os.execvp(argv[0], argv)
            finally:
                os._exit(127)
        self.received = b""
        self.status = None

    def _read(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.fd, 65536)
        except OSError:  # the program ended and the terminal closed
            data = b""
        if not data:
            self._reap(5)
            return False
        self.received += data
        return True

    def wait_for(self, text, timeout, since=0):
        deadline = time.monotonic() + timeout
        while text.encode() not in self.received[since:]:
            left = deadline - time.monotonic()
            if left <= 0 or self.status is not None:
                return False
            self._read(min(left, 0.2))
        return True

    def wait_quiet(self, quiet, timeout):
        """Waits until something came and then nothing for `quiet` seconds."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if not self._read(quiet) and self.received:
                return True
        return False

    def send(self, keys):
        os.write(self.fd, keys.encode())

    def _reap(self, timeout):
        deadline = time.monotonic() + timeout
        while self.status is None and time.monotonic() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = status
            else:
                time.sleep(0.05)
        return self.status

    def wait_exit(self, timeout):
        deadline = time.monotonic() + timeout
        while self.status is None and time.monotonic() < deadline:
            self._read(0.1)
            self._reap(0)
        return self.status

    def kill(self):
        if self.status is None:
            os.kill(self.pid, signal.SIGKILL)
            self._reap(5)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--launcher", default="")
    parser.add_argument("--root")
    parser.add_argument("--chroot", default="chroot")
    parser.add_argument("--no-path", action="store_true")
    parser.add_argument("--timeout", type=float, default=20.0)
    parser.add_argument("binary")
    parser.add_argument("folder")
    args = parser.parse_args()

    argv = shlex.split(args.launcher) + [args.binary, "--local"]
    if not args.no_path:
        argv += ["--path", args.folder]
    argv += ["--name", "Ada Lovelace", "--charset", "utf8", "--seed", "7", "--fast",
             "--idle", "0"]
    if args.root:
        argv = shlex.split(args.chroot) + [args.root] + argv
    host_folder = os.path.join(args.root, args.folder.lstrip("/")) if args.root else args.folder

    visit = Visit(argv)
    failures = []

    def step(name, ok):
        if not ok:
            failures.append(name)
        return ok

    t = args.timeout
    try:
        if (step("the title and its pause", visit.wait_quiet(0.5, t))
                and (visit.send("\r") or True)
                and step("the main menu", visit.wait_for("Play Gyrandor", t))):
            # The CP437 art of the main screen, in UTF-8: the double box
            # lines and the full block.
            for glyph in ("\u2550", "\u2551", "\u2588"):
                step("UTF-8 %r on the main screen" % glyph, glyph.encode() in visit.received)
            mark = len(visit.received)
            visit.send("\x1b[C")
            if step("the high-score item", visit.wait_for("View the high scores", t, mark)):
                mark = len(visit.received)
                visit.send("\r")
                step("the high-score list", visit.wait_for("10.", t, mark))
                visit.wait_quiet(0.5, t)
                mark = len(visit.received)
                visit.send("\r")
                step("back at the menu", visit.wait_for("View the high scores", t, mark))
                mark = len(visit.received)
                visit.send("\x1b[C")
                if step("the leave item", visit.wait_for("Leave Gyrandor", t, mark)):
                    visit.send("\r")
                    status = visit.wait_exit(t)
                    step("exit status 0 after the farewell",
                         status is not None and os.WIFEXITED(status)
                         and os.WEXITSTATUS(status) == 0)
    finally:
        visit.kill()

    log = os.path.join(host_folder, "GYR.LOG")
    step("a log line of the visit",
         os.path.exists(log) and b"Gyr 1.0" in open(log, "rb").read())
    activity = os.path.join(host_folder, "TOLVAN.ON")
    step("the activity record blank afterwards",
         os.path.exists(activity) and open(activity, "rb").read(31) == bytes(31))

    if failures:
        tail = visit.received[-3000:].decode("utf-8", "replace")
        print("short visit of %s failed: %s\nlast output:\n%s" % (
            " ".join(argv), "; ".join(failures), tail), file=sys.stderr)
        return 1
    print("short visit of %s: passed" % " ".join(argv))
    return 0


if __name__ == "__main__":
    sys.exit(main())
