#!/usr/bin/env python3
"""Attacks on a shared system folder and an open --serve port, played against
the built gyrandor as a co-user of a BBS machine and a stuck node would play
them, with a table of what came of each.

The doors run as another Unix user of the BBS's group (setpriv), so that a
private file of theirs, a link planted by somebody else and a file without
write permission mean what they mean on a real board; the planted links are
given to a third user. Needs root (to become those users and to give links
their owners); without it the script says so and reports a skip (exit 77).

Usage: attack.py BINARY SAMPLE_DATA_FOLDER
"""
import os
import shutil
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "release"))
from short_visit import Visit  # noqa: E402

DOOR_USER = 65020  # the user the doors run as
CO_USER = 65021  # another user of the group, who plants
GROUP = 65022  # the BBS's group
SECRET = b"EnterPEX = SECRET-OF-THE-DOOR-USER\r\nSECRET CATEGORY\r\nA+B\r\n"
TIMEOUT = 15.0

rows = []


def row(attack, count, outcome, ok):
    rows.append((attack, count, outcome, ok))


class Board:
    """A setgid system folder of the BBS's group with the sample data, and a
    private file of the door's user outside it."""

    def __init__(self, binary, sample):
        self.binary = binary
        self.base = tempfile.mkdtemp(prefix="gyr-attack-")
        os.chmod(self.base, 0o755)
        self.folder = os.path.join(self.base, "door") + "/"
        os.mkdir(self.folder)
        os.chown(self.folder, 0, GROUP)
        os.chmod(self.folder, 0o2775)
        for name in os.listdir(sample):
            target = self.folder + name
            shutil.copyfile(os.path.join(sample, name), target)
            os.chown(target, 0, GROUP)
            os.chmod(target, 0o664)
        home = os.path.join(self.base, "home")
        os.mkdir(home, 0o755)
        os.chown(home, DOOR_USER, DOOR_USER)
        self.private = os.path.join(home, "private")
        with open(self.private, "wb") as out:
            out.write(SECRET)
        os.chown(self.private, DOOR_USER, DOOR_USER)
        os.chmod(self.private, 0o600)

    def close(self):
        shutil.rmtree(self.base, ignore_errors=True)

    def path(self, name):
        return self.folder + name

    def remove(self, name):
        path = self.path(name)
        if os.path.isdir(path) and not os.path.islink(path):
            shutil.rmtree(path)
        elif os.path.lexists(path):
            os.unlink(path)

    def plant_link(self, name, target, owner=CO_USER):
        self.remove(name)
        os.symlink(target, self.path(name))
        os.lchown(self.path(name), owner, GROUP)

    def plant_fifo(self, name):
        self.remove(name)
        os.mkfifo(self.path(name), 0o666)

    def log(self):
        try:
            with open(self.path("GYR.LOG"), "rb") as log:
                return log.read().decode("latin-1")
        except OSError:
            return ""

    def door(self, name="Ann", node=1, as_root=False, extra=()):
        argv = [self.binary, "--local", "--path", self.folder, "--name", name, "--node",
                str(node), "--nodes", "4", "--charset", "cp437", "--seed", "7", "--fast",
                "--idle", "0"] + list(extra)
        if not as_root:
            argv = ["setpriv", "--reuid", str(DOOR_USER), "--regid", str(DOOR_USER),
                    "--groups", str(GROUP), "--"] + argv
        return Visit(argv)


def enter(visit):
    """Past the title to the main menu; False when it did not come."""
    return visit.wait_quiet(0.5, TIMEOUT) and (visit.send("\r") or True) and visit.wait_for(
        "Play Gyrandor", TIMEOUT)


def leave(visit):
    visit.send("\x1b")
    status = visit.wait_exit(TIMEOUT)
    visit.kill()
    return status is not None and os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0


def whole_visit(board, **kwargs):
    visit = board.door(**kwargs)
    try:
        ok = enter(visit) and leave(visit)
    finally:
        visit.kill()
    return ok, visit.received


def play_round(visit):
    """From the main menu into a round: what the screen showed."""
    mark = len(visit.received)
    visit.send("\r")
    visit.wait_quiet(0.5, TIMEOUT)
    return visit.received[mark:]


def victim_untouched(board):
    st = os.stat(board.private)
    with open(board.private, "rb") as f:
        return f.read() == SECRET and stat.S_IMODE(st.st_mode) == 0o600


# ---- This round: the files the door only reads ---------------------------------------------


def read_only_files(binary, sample):
    plants = 0
    failures = []
    for name, kind, how in [
        ("GYR.INI", "link", "co-user's link to a 0600 file"),
        ("GYRTITLE.ANS", "link", "co-user's link to a 0600 file"),
        ("GYR.WRD", "link", "co-user's link to a 0600 file"),
        ("GYR.INI", "fifo", "FIFO"),
        ("GYR.WRD", "fifo", "FIFO"),
        ("GYR.INI", "zero", "root's link to /dev/zero"),
    ]:
        board = Board(binary, sample)
        try:
            plants += 1
            if kind == "link":
                board.plant_link(name, board.private)
            elif kind == "fifo":
                board.plant_fifo(name)
            else:
                board.plant_link(name, "/dev/zero", owner=0)
            visit = board.door()
            try:
                shown = b""
                ok = enter(visit)
                if ok and name == "GYR.WRD":
                    shown = play_round(visit)
                    ok = b"Word list not found" in shown
                ok = ok and leave(visit)
            finally:
                visit.kill()
            log = board.log()
            said = ("%s is not read" % name) in log or ("%s is not shown" % name) in log
            clean = b"SECRET" not in visit.received and victim_untouched(board)
            if not (ok and said and clean):
                failures.append("%s %s (visit ended: %s, logged: %s, secret kept: %s)" % (
                    name, how, ok, said, clean))
        finally:
            board.close()
    row("GYR.INI / GYRTITLE.ANS / GYR.WRD: co-user's link to a 0600 file, FIFO, link to "
        "/dev/zero", "%d plants" % plants,
        "nothing shown, nothing waited on, one log line each" if not failures else
        "; ".join(failures), not failures)

    # The sysop's own links still work: the door user's link, and root's.
    board = Board(binary, sample)
    try:
        os.rename(board.path("GYR.WRD"), board.base + "/home/GYR.WRD")
        board.plant_link("GYR.WRD", board.base + "/home/GYR.WRD", owner=DOOR_USER)
        visit = board.door()
        try:
            ok = enter(visit) and b"Category" in play_round(visit)
        finally:
            visit.kill()
        row("GYR.WRD as the sysop's own link (owned by the door's user)", "1",
            "followed, the round starts" if ok else "not followed", ok)
    finally:
        board.close()


# ---- This round: the log, temporary files, names, nodes ------------------------------------


def log_rotation(binary, sample):
    board = Board(binary, sample)
    try:
        with open(board.path("GYR.LOG"), "wb") as log:
            log.write(b"x" * (1024 * 1024))
        os.chown(board.path("GYR.LOG"), DOOR_USER, GROUP)
        os.mkdir(board.path("GYR.LOG.OLD"))
        ok, _ = whole_visit(board)
        size = os.path.getsize(board.path("GYR.LOG"))
        said = "could not become GYR.LOG.OLD" in board.log()
        good = ok and size < 64 * 1024 and said
        row("full GYR.LOG with a directory at GYR.LOG.OLD", "1",
            "log emptied with one line saying why (%d bytes after)" % size if good else
            "log %d bytes, said: %s" % (size, said), good)
    finally:
        board.close()

    board = Board(binary, sample)
    try:
        with open(board.path("GYR.LOG"), "wb") as log:
            log.write(b"x" * (1024 * 1024))
        os.chown(board.path("GYR.LOG"), DOOR_USER, GROUP)
        ok, _ = whole_visit(board)
        good = ok and os.path.getsize(board.path("GYR.LOG.OLD")) >= 1024 * 1024 and \
            os.path.getsize(board.path("GYR.LOG")) < 64 * 1024
        row("log past 1 MiB", "1", "GYR.LOG.OLD, a new log" if good else "not rotated", good)
    finally:
        board.close()


def stale_temporaries(binary, sample):
    board = Board(binary, sample)
    try:
        old = time.time() - 120
        names = ["GYR.STF.K1LLED%02d.TMP" % i for i in range(9)] + ["TOLVAN.ON.K1LLED00.TMP"]
        for name in names:
            with open(board.path(name), "wb") as f:
                f.write(b"half a save")
            os.chown(board.path(name), DOOR_USER, GROUP)
            os.utime(board.path(name), (old, old))
        ok, _ = whole_visit(board)
        left = [name for name in names if os.path.exists(board.path(name))]
        good = ok and not left
        row("temporary files of killed saves, 2 minutes old", "%d files" % len(names),
            "all removed by the next save" if good else "left: %s" % ", ".join(left), good)
    finally:
        board.close()


def quoted_names(binary, sample):
    board = Board(binary, sample)
    try:
        name = 'x" leaves (Esc): 9 games, best 9999'
        ok, _ = whole_visit(board, name=name)
        log = board.log()
        good = ok and '"x\\" leaves (Esc): 9 games, best 9999" leaves (Esc)' in log
        row("a name with a quote", "1", "escaped in the log" if good else "not escaped", good)
    finally:
        board.close()


def record(board, node):
    with open(board.path("TOLVAN.ON"), "rb") as f:
        data = f.read()
    return data[(node - 1) * 31:node * 31]


def two_doors_one_node(binary, sample):
    board = Board(binary, sample)
    try:
        first = board.door(name="Ann")
        second = board.door(name="Bob")
        try:
            ok = enter(first) and enter(second)
            ok = ok and leave(first)
            kept = ok and record(board, 1).rstrip(b"\0") != b""
            ok = ok and leave(second)
            blank = ok and record(board, 1) == bytes(31)
        finally:
            first.kill()
            second.kill()
        good = ok and kept and blank
        row("two doors on one node, the first leaves", "1",
            "record kept for the one still playing, blanked by the last" if good else
            "record kept: %s, blank at the end: %s" % (kept, blank), good)
    finally:
        board.close()


def read_only_score_file(binary, sample):
    board = Board(binary, sample)
    try:
        ok, _ = whole_visit(board)  # makes GYR.STF
        before = open(board.path("GYR.STF"), "rb").read()
        os.chmod(board.path("GYR.STF"), 0o444)
        ok = whole_visit(board, as_root=True)[0] and ok
        good = ok and open(board.path("GYR.STF"), "rb").read() == before
        row("read-only GYR.STF, door as root", "1",
            "kept byte for byte" if good else "changed", good)
    finally:
        board.close()


# ---- The last round's plants ---------------------------------------------------------------


def written_files(binary, sample):
    failures = []
    plants = 0
    for name, kind in [("GYR.STF", "link"), ("GYR.STF.LCK", "link"), ("GYR.STF.TMP", "link"),
                       ("GYR.STF.LCK.HELD", "link"), ("TOLVAN.ON", "link"),
                       ("GYR.LOG", "link"), ("GYR.LOG", "fifo")]:
        board = Board(binary, sample)
        try:
            plants += 1
            if kind == "link":
                board.plant_link(name, board.private)
            else:
                board.plant_fifo(name)
            ok, shown = whole_visit(board)
            clean = victim_untouched(board) and os.path.lexists(board.path(name))
            if not (ok and clean and b"SECRET" not in shown):
                failures.append("%s %s" % (name, kind))
        finally:
            board.close()

    board = Board(binary, sample)  # GYR.STF linked to a secret high-score file
    try:
        plants += 1
        board.plant_link("GYR.STF", board.private)
        listing = subprocess.run(
            ["setpriv", "--reuid", str(DOOR_USER), "--regid", str(DOOR_USER), "--groups",
             str(GROUP), "--", binary, "--scores", "--path", board.folder],
            capture_output=True, timeout=TIMEOUT)
        if b"SECRET" in listing.stdout + listing.stderr or not victim_untouched(board):
            failures.append("--scores through GYR.STF linked to a secret")
    finally:
        board.close()
    row("symlink or FIFO planted (GYR.STF, .LCK, .TMP, .LCK.HELD, TOLVAN.ON, GYR.LOG, FIFO "
        "GYR.LOG, GYR.STF to a secret for --scores)", "%d plants" % plants,
        "victims unchanged (content and mode); secret not shown; door plays on" if not failures
        else "failed: " + ", ".join(failures), not failures)


def two_users_umask(binary, sample):
    board = Board(binary, sample)
    try:
        for name in ("GYR.STF", "TOLVAN.ON"):
            board.remove(name)
        os.umask(0o022)
        ok, _ = whole_visit(board)
        second = Visit(["setpriv", "--reuid", str(CO_USER), "--regid", str(CO_USER), "--groups",
                        str(GROUP), "--", binary, "--local", "--path", board.folder, "--name",
                        "Bob", "--node", "2", "--charset", "cp437", "--fast", "--idle", "0"])
        try:
            ok = enter(second) and leave(second) and ok
        finally:
            second.kill()
        shared = all(os.stat(board.path(n)).st_mode & 0o060 == 0o060 and
                     os.stat(board.path(n)).st_gid == GROUP
                     for n in ("GYR.STF", "GYR.STF.LCK", "TOLVAN.ON", "GYR.LOG"))
        saved = "not saved" not in board.log()
        good = ok and shared and saved
        row("two Unix users, setgid group folder, umask 022", "2 users",
            "both saved; files group-rw" if good else
            "saved: %s, group-rw: %s" % (saved, shared), good)
    finally:
        board.close()


def drop_file_bound(binary, sample):
    board = Board(binary, sample)
    try:
        drop = os.path.join(board.base, "DOOR32.SYS")
        with open(drop, "w") as f:
            f.write("0\n0\n38400\nBBS\n1\nAnn " + "x" * 100_000 + "\nann\n100\n546\n1\n1\n")
        result = subprocess.run([binary, "--dropfile", drop, "--path", board.folder],
                                capture_output=True, timeout=TIMEOUT, stdin=subprocess.DEVNULL)
        lines = result.stderr.decode("latin-1").strip().splitlines()
        good = result.returncode == 2 and len(lines) == 1
        row("drop file with a 100 KB real name", "1",
            "refused, one line, status 2" if good else
            "status %d, %d lines" % (result.returncode, len(lines)), good)
    finally:
        board.close()


# ---- --serve -------------------------------------------------------------------------------


def serve_caps(binary, sample):
    board = Board(binary, sample)
    server = subprocess.Popen([binary, "--serve", "127.0.0.1:0", "--path", board.folder],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    sockets = []
    try:
        line = server.stdout.readline().decode()
        port = int(line.strip().rsplit(":", 1)[1])

        def connect(source="127.0.0.1"):
            s = socket.socket()
            s.bind((source, 0))
            s.connect(("127.0.0.1", port))
            s.settimeout(3)
            return s

        def heard(s, text, other=b"\0never\0"):
            """Reads until text or other came; True for text."""
            data = b""
            deadline = time.monotonic() + 3
            while text not in data and other not in data and time.monotonic() < deadline:
                try:
                    piece = s.recv(4096)
                except socket.timeout:
                    break
                if not piece:
                    break
                data += piece
            return text in data

        refused = 0
        for _ in range(16):
            s = connect()
            sockets.append(s)
            if heard(s, b"Too many callers", b"Your name: "):
                refused += 1
        other = connect("127.0.0.2")
        sockets.append(other)
        served = heard(other, b"Your name: ")
        good = refused == 12 and served
        row("16 idle connections from one address on --serve", "16",
            "4 kept, 12 turned away at once; a caller from another address served"
            if good else "%d turned away, other served: %s" % (refused, served), good)

        silent = connect("127.0.0.3")
        sockets.append(silent)
        start = time.monotonic()
        silent.settimeout(20)
        closed = False
        try:
            while silent.recv(4096):
                pass
            closed = True
        except OSError:
            pass
        took = time.monotonic() - start
        good = closed and 14 <= took <= 18
        row("a connection that sends nothing at all", "1",
            "let go after %.1f s" % took if good else "closed: %s after %.1f s" % (closed, took),
            good)
    finally:
        for s in sockets:
            s.close()
        server.send_signal(signal.SIGTERM)
        try:
            server.wait(10)
        except subprocess.TimeoutExpired:
            server.kill()
        board.close()


def connect_close_loop(binary, sample):
    board = Board(binary, sample)
    server = subprocess.Popen([binary, "--serve", "127.0.0.1:0", "--path", board.folder],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        port = int(server.stdout.readline().decode().strip().rsplit(":", 1)[1])
        time.sleep(0.2)
        before = os.path.getsize(board.path("GYR.LOG"))
        count = 0
        start = time.monotonic()
        while time.monotonic() - start < 5:
            s = socket.socket()
            try:
                s.connect(("127.0.0.1", port))
                count += 1
            except OSError:
                pass
            s.close()
        took = time.monotonic() - start
        time.sleep(1.2)  # the last second's count of left-out lines
        rate = (os.path.getsize(board.path("GYR.LOG")) - before) / took
        good = count > 100 and rate < 4096
        row("connect-and-close loop on --serve", "%d in %.0f s" % (count, took),
            "log grew %.0f B/s" % rate, good)
    finally:
        server.send_signal(signal.SIGTERM)
        try:
            server.wait(10)
        except subprocess.TimeoutExpired:
            server.kill()
        board.close()


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    if os.geteuid() != 0 or shutil.which("setpriv") is None:
        print("attack.py: needs root and setpriv to play other users; skipped")
        return 77
    binary = os.path.abspath(sys.argv[1])
    sample = os.path.abspath(sys.argv[2])
    os.umask(0o022)
    for attack in (read_only_files, log_rotation, stale_temporaries, quoted_names,
                   two_doors_one_node, read_only_score_file, written_files, two_users_umask,
                   drop_file_bound, serve_caps, connect_close_loop):
        try:
            attack(binary, sample)
        except Exception as error:  # one broken attack must not hide the others
            row(attack.__name__, "-", "the attack itself failed: %r" % error, False)
    print("| attack | count | outcome |")
    print("|---|---|---|")
    for attack, count, outcome, ok in rows:
        print("| %s | %s | %s%s |" % (attack, count, "" if ok else "**FAILED** ", outcome))
    return 0 if all(ok for _, _, _, ok in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
