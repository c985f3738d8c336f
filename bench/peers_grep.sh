#!/usr/bin/env bash
# poro-grep against ripgrep (Shift-JIS decoding, its default threads) and byte-level grep -F on
# one generated 200 MB Shift-JIS tree: a rare literal, a frequent literal and a class with "+".
# poro-grep runs with its default threads (one per hardware thread) and with --threads 1.
# Each command runs PORO_GREP_RUNS times, the commands taking turns so that a change in the
# machine's load touches them alike. Prints, per command, the medians of the wall time and of
# the process CPU time (user + system, all threads), the load average before each pattern, and
# the ratios of the wall medians: poro/rg (target <= 0.35) and poro/grepF (target <= 0.7).
# PORO_GREP_BASELINE=/path/to/an/older/poro-grep adds that build's run (as "baseline") to
# compare the single-threaded run against.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${PORO_BUILD:?set PORO_BUILD to the optimised build folder}
data=${PORO_BENCH_DATA:-$here/data}/grep_tree
poro=$build/poro-grep
runs=${PORO_GREP_RUNS:-7}

if [ ! -f "$data/.complete" ]; then
  rm -rf "$data"
  echo "generating $data ..."
  python3 "$here/gen_grep_tree.py" "$data" 200
  touch "$data/.complete"
fi
command -v rg >/dev/null || { echo "missing rg (scripts/setup.sh --bench)"; exit 1; }
[ -x "$poro" ] || { echo "missing $poro"; exit 1; }

# The outputs go to memory where there is a tmpfs: writing them back to disk would time the disk.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then tmp=$(mktemp -d -p /dev/shm); else tmp=$(mktemp -d); fi
trap 'rm -rf "$tmp"' EXIT
# Warm the page cache so every tool reads from memory.
find "$data" -type f -name '*.txt' -exec cat {} + > /dev/null

echo "cores: $(nproc); runs per command: $runs; times in ms (wall / CPU = user + system)"
python3 - "$poro" "$data" "$tmp" "$runs" "${PORO_GREP_BASELINE:-}" <<'PY'
import os, resource, statistics, subprocess, sys, time

poro, data, tmp, runs, baseline = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5]
patterns = [("rare-literal", "蒸気機関車", True), ("frequent-literal", "ました", True),
            ("class-plus", "[ァ-ヴ]+ン", False)]

def load():
    return open("/proc/loadavg").read().split()[0]

def timed(argv, out):
    # Output goes to a file: GNU grep stops at the first hit when it writes to /dev/null.
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    t0 = time.monotonic()
    with open(out, "wb") as f:
        subprocess.run(argv, stdout=f, stderr=subprocess.DEVNULL, env=dict(os.environ, LC_ALL="C"))
    wall = time.monotonic() - t0
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall * 1000, cpu * 1000

def lines(path):
    with open(path, "rb") as f:
        return sum(1 for _ in f)

failed = []
print("%-16s %-10s %9s %9s %6s   %s" % ("pattern", "command", "wall", "cpu", "load", "hits"))
for name, pattern, literal in patterns:
    pat_file = os.path.join(tmp, "pat")
    with open(pat_file, "wb") as f:
        f.write(pattern.encode("cp932"))
    cmds = [("poro", [poro, pattern, data]),
            ("poro-t1", [poro, "--threads", "1", pattern, data]),
            ("rg", ["rg", "-E", "shift_jis", "-n", "--no-heading", pattern, data])]
    if literal:
        cmds.append(("grepF", ["grep", "-rnF", "-f", pat_file, data]))
    if baseline:
        cmds.append(("baseline", [baseline, pattern, data]))
    loads = [load()]
    for argv in [c[1] for c in cmds]:  # one warm-up round
        timed(argv, os.path.join(tmp, "out"))
    samples = {c[0]: [] for c in cmds}
    hits = {}
    for r in range(runs):
        for label, argv in cmds:
            out = os.path.join(tmp, label + ".out")
            samples[label].append(timed(argv, out))
            if r == runs - 1:
                hits[label] = lines(out)
        loads.append(load())
    med = {}
    for label, _ in cmds:
        wall = statistics.median(s[0] for s in samples[label])
        cpu = statistics.median(s[1] for s in samples[label])
        med[label] = wall
        print("%-16s %-10s %9.1f %9.1f %6s   %d" % (name, label, wall, cpu, loads[0], hits[label]))
    print("%-16s load average (1 min) before each round: %s" % (name, " ".join(loads)))
    r_rg = med["poro"] / med["rg"]
    line = "%-16s poro/rg %.2f (target 0.35)" % (name, r_rg)
    if r_rg > 0.35:
        failed.append("%s poro/rg %.2f" % (name, r_rg))
    if literal:
        r_g = med["poro"] / med["grepF"]
        line += ", poro/grepF %.2f (target 0.7)" % r_g
        if r_g > 0.7:
            failed.append("%s poro/grepF %.2f" % (name, r_g))
    line += ", threads/one thread %.2f" % (med["poro"] / med["poro-t1"])
    print(line)
    if hits["poro"] != hits["poro-t1"] or hits["poro"] != hits["rg"]:
        failed.append("%s: hit counts differ %s" % (name, hits))
if failed:
    print("over the targets: " + "; ".join(failed))
PY
