#!/usr/bin/env python3
"""The memory of a whole tree of processes, each one on its own and all together.

The processes counted are those whose environment holds MARK (for instance
"ZORAVEL_BENCH_TREE=1234"): a program started with it passes it to every process it
starts, forked or run, and a resident engine or speech service started with it counts
too, though it leaves the tree. Every INTERVAL seconds each one's
/proc/PID/smaps_rollup is read: Rss, Pss and Private (clean + dirty). Pss splits a
shared page among the processes that map it, so the tree's sum of Pss counts each page
once; Rss counts a library once per process that maps it.

Lines on standard input steer it:
  mark NAME   the memory of every process now, under NAME
  end         prints the report (JSON) and ends
The report: "marks" (per NAME, each process and the sum), "peak" (per program name, the
most each figure reached, and the number of its processes seen), "tree_peak" (the most
the sum of each figure reached at one moment), "each_peak" (each process's own most).
"""
import json
import os
import select
import sys
import time

FIELDS = ("Rss", "Pss", "Private")


def marked(pid, mark):
    try:
        with open(f"/proc/{pid}/environ", "rb") as f:
            return mark in f.read().split(b"\0")
    except OSError:
        return False


def memory(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            text = f.read()
    except OSError:
        return None
    values = {}
    for line in text.splitlines():
        parts = line.split()
        if len(parts) >= 2 and parts[0].endswith(":"):
            values[parts[0][:-1]] = int(parts[1]) if parts[1].isdigit() else 0
    if "Rss" not in values:
        return None  # a zombie or a kernel thread
    return {
        "Rss": values.get("Rss", 0),
        "Pss": values.get("Pss", 0),
        "Private": values.get("Private_Clean", 0) + values.get("Private_Dirty", 0),
    }


def name_of(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return "?"


def start_of(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[19]
    except (OSError, IndexError):
        return None


def children_of(pid):
    found = []
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/children") as f:
                found += [int(c) for c in f.read().split()]
    except OSError:
        pass
    return found


class Tree:
    """Ours: the processes carrying the mark, each known by its id and start time (ids
    come round fast on a busy machine). Each sample follows the children of those known;
    now and then every process is looked at, for one that left the tree (the engine)."""

    SCAN_EVERY = 10

    def __init__(self, mark):
        self.mark = mark.encode()
        self.me = os.getpid()
        self.judged = {}  # (pid, start) -> carries the mark?
        self.ours = set()
        self.samples = 0
        self.peak = {}
        self.seen = {}
        self.each = {}  # (pid, start) -> name and the most each figure reached
        self.tree_peak = {f: 0 for f in FIELDS}
        self.at_tree_peak = []  # the processes when the sum of Pss was highest

    def judge(self, pid):
        key = (pid, start_of(pid))
        if key[1] is None or pid == self.me:
            return
        if key not in self.judged:
            self.judged[key] = marked(pid, self.mark)
        if self.judged[key]:
            self.ours.add(key)

    def find(self):
        if self.samples % self.SCAN_EVERY == 0:
            for entry in os.listdir("/proc"):
                if entry.isdigit():
                    self.judge(int(entry))
        self.samples += 1
        for pid, _ in list(self.ours):
            for child in children_of(pid):
                self.judge(child)
        self.ours = {k for k in self.ours if start_of(k[0]) == k[1]}

    def sample(self):
        self.find()
        now = {}
        for key in self.ours:
            m = memory(key[0])
            if m is None:
                continue
            name = name_of(key[0])
            now[key] = (name, m)
            self.seen.setdefault(name, set()).add(key)
            best = self.peak.setdefault(name, {f: 0 for f in FIELDS})
            mine = self.each.setdefault(key, {"name": name, "pid": key[0], **{f: 0 for f in FIELDS}})
            mine["name"] = name
            for f in FIELDS:
                best[f] = max(best[f], m[f])
                mine[f] = max(mine[f], m[f])
        for f in FIELDS:
            total = sum(m[f] for _, m in now.values())
            if f == "Pss" and total > self.tree_peak[f]:
                self.at_tree_peak = [dict(name=n, pid=k[0], **m) for k, (n, m) in now.items()]
            self.tree_peak[f] = max(self.tree_peak[f], total)
        return now


def main():
    if len(sys.argv) < 2:
        print("usage: tree_memory.py MARK [INTERVAL]", file=sys.stderr)
        return 2
    tree = Tree(sys.argv[1])
    interval = float(sys.argv[2]) if len(sys.argv) > 2 else 0.002
    marks = {}
    pending = b""
    ended = False
    while not ended:
        tree.sample()
        ready, _, _ = select.select([sys.stdin], [], [], interval)
        if not ready:
            continue
        # Read from the descriptor itself: a buffered reader would keep lines select cannot see.
        chunk = os.read(sys.stdin.fileno(), 4096)
        if not chunk:
            break
        pending += chunk
        while b"\n" in pending:
            line, pending = pending.split(b"\n", 1)
            words = line.decode().split()
            if words == ["end"]:
                ended = True
                break
            if len(words) == 2 and words[0] == "mark":
                now = tree.sample()
                each = [dict(name=n, pid=k[0], **m) for k, (n, m) in sorted(now.items())]
                total = {f: sum(p[f] for p in each) for f in FIELDS}
                marks[words[1]] = {"processes": each, "sum": total}
    report = {
        "marks": marks,
        "peak": {n: dict(processes=len(tree.seen[n]), **v) for n, v in sorted(tree.peak.items())},
        "tree_peak": tree.tree_peak,
        "at_tree_peak": tree.at_tree_peak,
        "each_peak": sorted(tree.each.values(), key=lambda e: -e["Pss"]),
    }
    json.dump(report, sys.stdout, indent=1)
    print()
    return 0


if __name__ == "__main__":
    sys.exit(main())
