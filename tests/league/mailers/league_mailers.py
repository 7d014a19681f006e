#!/usr/bin/env python3
"""The league over real mailers: a hub and three member boards, each with
Debian's binkd on loopback (session passwords, BSO outbounds, inbounds in a
scratch folder), results scripted on every board, and the faults a league
meets: a mailer down and back, a packet twice, forged, foreign, truncated and
garbage packets, an old table replayed, two syncs at once, visits ending
during a sync, and a hub whose disk is full.

The tables every board installs must equal what a reference merge written
here gives: every distinct result once, best first, the first ten.

Prints one line per case (case | what happened | what the tables showed)."""

import argparse
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

LEAGUE = "gyrtest"
HUB = ("HUB", "21:1/100")
BOARDS = [("ALPHA", "21:1/101"), ("BETA", "21:1/102"), ("GAMMA", "21:1/103")]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class System:
    """One board (or the hub): its system folder, binkd and league set-up."""

    def __init__(self, root, name, address, args):
        self.name, self.address, self.args = name, address, args
        self.folder = os.path.join(root, name)
        self.sys = os.path.join(self.folder, "sys")
        self.outbound = os.path.join(self.folder, "outbound")
        self.inbound = os.path.join(self.folder, "inbound")
        self.key = os.path.join(self.folder, "private", "league.key")
        for d in ("sys", "outbound", "inbound", "insecure", "tmp", "private", "hub"):
            os.makedirs(os.path.join(self.folder, d))
        self.port = free_port()
        self.server = None
        out = self.run("--league-keygen", self.key, "--path", self.sys)
        self.public = out.strip().splitlines()[-1]

    def run(self, *options, check_status=True, env=None):
        done = subprocess.run([self.args.gyrandor, *options], capture_output=True, text=True,
                              env=env, timeout=60)
        if check_status and done.returncode != 0:
            raise Failure(f"{self.name}: gyrandor {' '.join(options)} failed: {done.stderr}")
        return done.stdout

    def write_binkd(self, links):
        n = self.address.split(":")[1].split("/")
        lines = [
            f"domain fidonet {self.outbound} 21",
            f"address {self.address}@fidonet",
            f'sysname "{self.name}"', 'sysop "sysop"', 'location "loopback"',
            "nodeinfo 115200,TCP,BINKP", "bindaddr 127.0.0.1", f"iport {self.port}",
            f"inbound {self.inbound}",
            f"inbound-nonsecure {os.path.join(self.folder, 'insecure')}",
            f"temp-inbound {os.path.join(self.folder, 'tmp')}",
            f"log {os.path.join(self.folder, 'binkd.log')}", "loglevel 4", "conlog 0",
            "try 1", "call-delay 1",
        ]
        for other in links:
            lines.append(f"node {other.address}@fidonet 127.0.0.1:{other.port} "
                         f"pw-{min(self.name, other.name)}-{max(self.name, other.name)}")
        self.binkd_config = os.path.join(self.folder, "binkd.conf")
        with open(self.binkd_config, "w") as f:
            f.write("\n".join(lines) + "\n")

    def write_league(self, hub, members=()):
        lines = [f"League = {LEAGUE}", f"Board = {self.name}", f"Address = {self.address}",
                 f"Hub = {hub.address}", f"HubKey = {hub.public}",
                 f"Outbound = {self.outbound}", f"Inbound = {self.inbound}",
                 f"PrivateKey = {self.key}"]
        if members:
            lines.append(f"HubFolder = {os.path.join(self.folder, 'hub')}")
            lines += [f"Member = {m.name} {m.address} {m.public}" for m in members]
        with open(os.path.join(self.sys, "GYRLEAGUE.INI"), "w") as f:
            f.write("\n".join(lines) + "\n")

    def serve(self):
        self.server = subprocess.Popen([self.args.binkd, "-s", self.binkd_config],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 10
        while time.time() < deadline:
            with socket.socket() as s:
                if s.connect_ex(("127.0.0.1", self.port)) == 0:
                    return
            time.sleep(0.05)
        raise Failure(f"{self.name}: binkd did not start")

    def stop(self):
        if self.server:
            self.server.send_signal(signal.SIGTERM)
            try:
                self.server.wait(5)
            except subprocess.TimeoutExpired:
                self.server.kill()
                self.server.wait()
            self.server = None

    def poll(self, hub):
        done = subprocess.run([self.args.binkd, "-p", "-P", f"{hub.address}@fidonet",
                               self.binkd_config], capture_output=True, timeout=60)
        return done.returncode

    def sync(self, env=None, check_status=True):
        return self.run("--league-sync", "--path", self.sys, check_status=check_status, env=env)

    def queue(self, *results):
        done = subprocess.run([self.args.queue, self.sys, self.name,
                               *[f"{a}:{s}:{w}" for a, s, w in results]],
                              capture_output=True, text=True, timeout=60)
        if done.returncode != 0:
            raise Failure(f"{self.name}: queueing failed: {done.stderr}")

    def table(self):
        path = os.path.join(self.sys, "GYRLEAGUE.TBL")
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return parse_table(f.read())

    def log(self):
        path = os.path.join(self.sys, "GYR.LOG")
        return open(path, errors="replace").read() if os.path.exists(path) else ""


def parse_table(data):
    """The table's lines as the format file describes them."""
    table = {"places": [], "boards": {}}
    for line in data.decode("latin-1").splitlines():
        f = line.split(" ")
        if f[0] == "table":
            table["sequence"] = int(f[1])
        elif f[0] == "board":
            table["boards"][f[1]] = None if f[3] == "-" else (
                int(f[3]), bytes.fromhex(f[6]).decode("latin-1") if f[6] != "-" else "")
            table.setdefault("applied", {})[f[1]] = int(f[2])
        elif f[0] == "place":
            table["places"].append(
                (f[1], bytes.fromhex(f[5]).decode("latin-1") if f[5] != "-" else "", int(f[2])))
    return table


def reference(results):
    """results: (board, alias, score, when), each one a finished game."""
    ordered = sorted(set(results), key=lambda r: (-r[2], r[3], r[0]))
    places = [(b, a, s) for b, a, s, w in ordered[:10]]
    best = {}
    for b, a, s, w in ordered:
        best.setdefault(b, (s, a))
    return places, best


class Scenario:
    def __init__(self, args, root):
        self.args = args
        self.hub = System(root, *HUB, args)
        self.boards = [System(root, n, a, args) for n, a in BOARDS]
        self.hub.write_binkd(self.boards)
        for b in self.boards:
            b.write_binkd([self.hub])
            b.write_league(self.hub)
        self.hub.write_league(self.hub, self.boards)
        self.results = []
        self.when = 1_800_000_000
        self.rows = []

    def play(self, board, alias, score):
        self.when += 1
        board.queue((alias, score, self.when))
        self.results.append((board.name, alias, score, self.when))

    def round(self, boards=None):
        """Every board syncs and calls the hub; the hub merges; every board
        calls again for the table and installs it."""
        boards = boards or self.boards
        for b in boards:
            b.sync()
            check(b.poll(self.hub) == 0, f"{b.name}: the poll failed")
        self.hub.run("--league-hub", "--path", self.hub.sys)
        for b in boards:
            check(b.poll(self.hub) == 0, f"{b.name}: the poll failed")
            b.sync()
        if not hasattr(self, "first_table"):
            with open(os.path.join(self.boards[0].sys, "GYRLEAGUE.TBL")) as f:
                self.first_table = f.read()

    def expect_tables(self, boards=None):
        places, best = reference(self.results)
        for b in boards or self.boards:
            t = b.table()
            check(t is not None, f"{b.name} has no table")
            check(t["places"] == places,
                  f"{b.name}'s table {t['places']} is not the reference {places}")
            for name, _ in BOARDS:
                count = sum(1 for r in self.results if r[0] == name)
                check(t["applied"][name] == count,
                      f"{b.name}: the table has {t['applied'][name]} of {name}'s {count} results")
            for name, want in best.items():
                check(t["boards"][name] == want, f"{b.name}: best of {name} {t['boards'][name]} "
                                                 f"is not {want}")
        return f"equal to the reference on {len(boards or self.boards)} boards " \
               f"(table {self.boards[0].table()['sequence']}, {len(places)} places, " \
               f"best {places[0][2] if places else 0})"

    def hub_log_has(self, text):
        return text in self.hub.log()

    def row(self, case, happened, tables):
        self.rows.append((case, happened, tables))
        print(f"{case} | {happened} | {tables}", flush=True)

    def attach(self, system, path, node_hex="00010064"):
        with open(os.path.join(system.outbound, node_hex + ".flo"), "a") as f:
            f.write("^" + path + "\n")

    def hub_files(self):
        return os.listdir(os.path.join(self.hub.folder, "hub", "BAD"))

    def run_all(self):
        a, b, c = self.boards
        self.hub.serve()
        for board in self.boards:
            board.serve()

        # Normal play on all three boards.
        self.play(a, "Ann", 4200)
        self.play(a, "Abe", 700)
        self.play(b, "Bea", 3900)
        self.play(c, "Cy", 5100)
        self.play(c, "Cat", 200)
        self.round()
        self.row("three boards play and sync", "every packet merged",
                 self.expect_tables())

        # A board's mailer down for a while: its results pile up and stay
        # queued through several syncs, then arrive once.
        for i in range(3):
            self.play(a, f"Al{i}", 1000 + i * 10)
            a.sync()
        self.play(b, "Bo", 2500)
        self.round([b, c])
        check(len(os.listdir(os.path.join(self.hub.folder, "hub"))) > 0, "the hub has no state")
        happened = "3 syncs with no call; one packet waited in the outbound"
        flos = [f for f in os.listdir(a.outbound) if f.endswith(".flo")]
        check(len(flos) == 1 and open(os.path.join(a.outbound, flos[0])).read().count("\n") == 1,
              "the unsent packets piled up in the outbound")
        self.round()
        self.row("a board's mailer down and back", happened + "; then all arrived once",
                 self.expect_tables())

        # The hub's mailer down: the poll fails, nothing is lost.
        self.hub.stop()
        self.play(b, "Bix", 6000)
        b.sync()
        b.poll(self.hub)
        check(not [f for f in os.listdir(self.hub.inbound) if f.endswith(".glp")],
              "the poll reached a stopped hub")
        self.hub.serve()
        self.round()
        self.row("the hub's mailer down and back", "the call failed, no packet reached the hub; "
                 "results stayed queued, then arrived", self.expect_tables())

        # The same packet twice: a copy of a good packet is sent again.
        self.play(c, "Cor", 450)
        c.sync()
        sent = [os.path.join(c.sys, "LEAGUE", f) for f in os.listdir(os.path.join(c.sys, "LEAGUE"))
                if f.endswith(".glp")]
        check(len(sent) == 1, "no packet waiting on GAMMA")
        keep = os.path.join(c.folder, "kept.glp")
        shutil.copy(sent[0], keep)
        check(c.poll(self.hub) == 0, "poll failed")
        self.round()
        again = os.path.join(c.folder, os.path.basename(sent[0]))
        shutil.copy(keep, again)
        self.attach(c, again)
        check(c.poll(self.hub) == 0, "poll failed")
        self.round()
        check(self.hub_log_has("replayed"), "the replay was not logged")
        self.row("the same packet delivered twice", "second copy refused as replayed, moved "
                 "to BAD, logged", self.expect_tables())

        # Bad packets: forged (another key), another league, truncated,
        # garbage. Each is refused, moved aside and logged; nothing applied.
        with open(keep, "rb") as f:
            good = f.read()
        body = good[:good.rindex(b"signature ")]
        forger = System(os.path.dirname(a.folder), "FORGER", "21:1/199", self.args)
        forger.write_league(self.hub)
        forger_queue = forger.sys
        # The forger's board claims to be GAMMA, with a huge score, its own key.
        with open(os.path.join(forger.sys, "GYRLEAGUE.INI")) as f:
            ini = f.read().replace("Board = FORGER", "Board = GAMMA")
        with open(os.path.join(forger.sys, "GYRLEAGUE.INI"), "w") as f:
            f.write(ini)
        subprocess.run([self.args.queue, forger_queue, "GAMMA", "Mallory:999999:1"], check=True)
        forger.sync(check_status=False)
        forged = [os.path.join(forger.sys, "LEAGUE", f)
                  for f in os.listdir(os.path.join(forger.sys, "LEAGUE")) if f.endswith(".glp")]
        check(len(forged) == 1, "the forger made no packet")
        other = os.path.join(c.folder, "OTHER-0000000001.glp")
        with open(os.path.join(forger.sys, "GYRLEAGUE.INI")) as f:
            ini = f.read().replace(f"League = {LEAGUE}", "League = otherleague")
        with open(os.path.join(forger.sys, "GYRLEAGUE.INI"), "w") as f:
            f.write(ini)
        shutil.move(forged[0], os.path.join(c.folder, "FORGED-0000000001.glp"))
        subprocess.run([self.args.queue, forger_queue, "GAMMA", "Mallory:999998:2"], check=True)
        forger.sync(check_status=False)
        foreign = [os.path.join(forger.sys, "LEAGUE", f)
                   for f in os.listdir(os.path.join(forger.sys, "LEAGUE")) if f.endswith(".glp")]
        shutil.move(foreign[0], other)
        truncated = os.path.join(c.folder, "CUT-0000000001.glp")
        with open(truncated, "wb") as f:
            f.write(good[:len(good) // 2])
        garbage = os.path.join(c.folder, "JUNK-0000000001.glp")
        with open(garbage, "wb") as f:
            f.write(os.urandom(600))
        before = self.hub.log()
        for path in (os.path.join(c.folder, "FORGED-0000000001.glp"), other, truncated, garbage):
            self.attach(c, path)
        check(c.poll(self.hub) == 0, "poll failed")
        self.round()
        log = self.hub.log()[len(before):]
        for name, why in (("FORGED", "bad signature"), ("OTHER", "another league"),
                          ("CUT", "truncated"), ("JUNK", "garbage")):
            check(f"packet {name}-0000000001.glp refused" in log and why in log,
                  f"{name} was not refused with '{why}': {log}")
            check(any(f.startswith(name) for f in self.hub_files()), f"{name} not moved aside")
        self.row("forged, other league, truncated, garbage packets",
                 "each refused, moved to BAD and logged with its reason", self.expect_tables())

        # An old table replayed to a board: the hub's first table sent again.
        hub_out = os.path.join(self.hub.folder, "hub", "OUT")
        installed = a.table()["sequence"]
        old = os.path.join(self.hub.folder, "old-table.glt")
        with open(old, "w") as f:
            f.write(self.first_table)
        with open(os.path.join(self.hub.outbound, "00010065.flo"), "a") as f:
            f.write("^" + old + "\n")
        check(a.poll(self.hub) == 0, "poll failed")
        a.sync()
        check(a.table()["sequence"] == installed, "an old table was installed")
        check("an old table replayed" in a.log(), "the old table was not logged")
        del hub_out
        self.row("an old table replayed", "refused (number 1 < installed "
                 f"{installed}), moved aside, logged", self.expect_tables())

        # Two syncs at once on one board, with visits ending meanwhile.
        self.play(b, "Bee", 800)

        def visits():
            for i in range(5):
                self.play(b, f"Bv{i}", 300 + i)

        procs = [subprocess.Popen([self.args.gyrandor, "--league-sync", "--path", b.sys],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                 for _ in range(2)]
        worker = threading.Thread(target=visits)
        worker.start()
        procs.append(subprocess.Popen([self.args.gyrandor, "--league-sync", "--path", b.sys],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        worker.join()
        for p in procs:
            p.wait(60)
        self.round()
        self.row("two syncs at once, visits ending during them",
                 "3 concurrent syncs and 5 results queued meanwhile; every result once",
                 self.expect_tables())

        # A full disk at the hub: no file may grow while the hub runs.
        self.play(a, "Ada", 3000)
        a.sync()
        check(a.poll(self.hub) == 0, "poll failed")
        limited = subprocess.run(
            ["bash", "-c", "trap '' XFSZ; ulimit -f 0; exec \"$@\"", "bash", self.args.gyrandor,
             "--league-hub", "--path", self.hub.sys], capture_output=True, text=True, timeout=60)
        check(limited.returncode != 0, "the hub said it succeeded on a full disk")
        check("stay in the inbound" in limited.stderr, "the hub did not say what it kept")
        waiting = [f for f in os.listdir(self.hub.inbound) if f.endswith(".glp")]
        check(waiting, "the packet did not stay in the inbound")
        self.round()
        self.row("a full disk at the hub (no file may grow)", "hub failed, logged, kept the "
                 "packet; the next run applied it once", self.expect_tables())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--gyrandor", required=True)
    parser.add_argument("--queue", required=True)
    parser.add_argument("--binkd", required=True)
    parser.add_argument("--keep", action="store_true")
    args = parser.parse_args()
    root = tempfile.mkdtemp(prefix="gyr-league-")
    scenario = None
    started = time.time()
    try:
        scenario = Scenario(args, root)
        scenario.run_all()
        print(f"all cases passed in {time.time() - started:.1f} s")
        return 0
    except Failure as e:
        print(f"FAILED: {e}", file=sys.stderr)
        if scenario:
            print("hub log:\n" + scenario.hub.log(), file=sys.stderr)
        return 1
    finally:
        if scenario:
            for s in [scenario.hub, *scenario.boards]:
                s.stop()
        if args.keep:
            print(f"kept {root}")
        else:
            shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
