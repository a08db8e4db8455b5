#!/usr/bin/env bash
# What the data flush before a replacing rename costs: `tolvane zip` of each corpus file onto a
# free archive name (no flush: nothing is replaced) and over the archive the previous run left
# (fdatasync, then the rename), runs interleaved, medians in milliseconds.
#
# Usage: bench/replace_sync.sh --corpus DIR [--build DIR] [--runs N]
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
corpus=
runs=15
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --corpus) corpus=$(cd "$2" && pwd); shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    *) sed -n '6p' "$0" >&2; exit 2 ;;
  esac
done
[ -n "$corpus" ] || { sed -n '6p' "$0" >&2; exit 2; }
tolvane=$build/app/tolvane
[ -x "$tolvane" ] || { echo "replace_sync.sh: $tolvane is missing; build first" >&2; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-sync-XXXXXX")
trap 'rm -rf "$work"' EXIT

exec python3 - "$tolvane" "$corpus" "$work" "$runs" <<'PY'
import os, shutil, statistics, subprocess, sys, time
tolvane, corpus, work, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
def timed(source):
    start = time.perf_counter()
    subprocess.run([tolvane, "zip", "-fq", source], check=True)
    return (time.perf_counter() - start) * 1000
print(f"{'file':<16}{'bytes':>10}{'new ms':>9}{'replace ms':>12}{'flush ms':>10}")
total_new = total_replace = 0.0
for name in sorted(os.listdir(corpus)):
    if not os.path.isfile(os.path.join(corpus, name)) or name.endswith(".md"):
        continue
    source = os.path.join(work, name.replace(".", "_") + ".src")
    shutil.copyfile(os.path.join(corpus, name), source)
    archive = source[: source.index(".src")] + ".zip"
    new, replace = [], []
    for _ in range(runs):
        if os.path.exists(archive):
            os.remove(archive)
        new.append(timed(source))
        replace.append(timed(source))
    n, r = statistics.median(new), statistics.median(replace)
    total_new += n
    total_replace += r
    print(f"{name:<16}{os.path.getsize(source):>10}{n:>9.2f}{r:>12.2f}{r - n:>10.2f}")
print(f"{'all':<16}{'':>10}{total_new:>9.2f}{total_replace:>12.2f}{total_replace - total_new:>10.2f}")
PY
