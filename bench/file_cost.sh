#!/usr/bin/env bash
# Where the fixed cost of a file goes: Tolvane's zip of many small files in one call, and its
# unzip of their archives, beside the zlib floor doing the same deflate and inflate
# (bench/floor.cpp). callgrind counts the instructions per file, in all and by the functions of
# Tolvane's own sources that take the most (inclusive: a function's count holds its callees');
# strace counts the system calls per file by name. Counts do not move with the machine's load,
# so one run of each suffices. Zip runs on one thread (-j 1), as the floor does: the fixed cost of
# a file, not the parallel deflate of the larger ones, is what is counted. With --perf, perf's
# samples of one call each, pinned to one processor, give the shares of the time by object and
# by system call (inclusive of the kernel's work for it); those move with the load and with
# perf's own cost, the shares less than the times.
#
# Usage: bench/file_cost.sh [--build DIR] [--count N] [--top K] [--perf]
#   --build DIR  build tree holding app/tolvane and bench/floor (default: ROOT/build)
#   --count N    small files (default 200); per-file figures are (N files - 1 file) / (N - 1)
#   --top K      functions listed per command (default 20)
#   --perf       also the shares of the time (needs perf and permission to sample the kernel)
# Exits 77 when valgrind, strace or a program is missing.
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
count=200
top=20
shares=0
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --count) count=$2; shift 2 ;;
    --top) top=$2; shift 2 ;;
    --perf) shares=1; shift ;;
    *) sed -n '13,18p' "$0" >&2; exit 2 ;;
  esac
done
tolvane=$build/app/tolvane
floor=$build/bench/floor
for program in "$tolvane" "$floor"; do
  [ -x "$program" ] || { echo "file_cost.sh: $program is missing; build first" >&2; exit 77; }
done
tools=(valgrind callgrind_annotate strace)
[ "$shares" = 0 ] || tools+=(perf taskset)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "file_cost.sh: $tool is missing" >&2; exit 77; }
done
py=$(command -v /usr/bin/python3 || command -v python3)
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-file-cost-XXXXXX")
trap 'rm -rf "$work"' EXIT

"$py" "$root/bench/gather_inputs.py" many "$work/src" "$count"

# prepare KIND N: a fresh folder $work/run holding the first N files (zip) or their archives
# and raw deflate streams (unzip), and sets files, archives and raws to their paths.
prepare() {
  local kind=$1 n=$2 name i
  rm -rf "$work/run"
  mkdir "$work/run"
  files=() archives=() raws=()
  # gather_inputs.py names the files f0001, f0002, ...
  for ((i = 1; i <= n; i++)); do
    name=$(printf 'f%04d' "$i")
    files+=("$work/run/$name")
    archives+=("$work/run/$name.zip")
    raws+=("$work/run/$name.raw")
  done
  if [ "$kind" = zip ]; then
    cp "${files[@]/#"$work/run/"/"$work/src/"}" "$work/run/"
  else
    cp "${files[@]/#"$work/run/"/"$work/src/"}" "$work/run/"
    "$tolvane" zip -q "${files[@]}"
    "$floor" deflate-many "${files[@]}" >/dev/null
    rm -f "${files[@]}"
  fi
}
# command_for TOOL KIND: sets cmd.
command_for() {
  case $1-$2 in
    floor-zip) cmd=("$floor" deflate-many "${files[@]}") ;;
    tolvane-zip) cmd=("$tolvane" zip -q -j 1 "${files[@]}") ;;
    floor-unzip) cmd=("$floor" inflate-many "${raws[@]}") ;;
    tolvane-unzip) cmd=("$tolvane" unzip -q "${archives[@]}") ;;
  esac
}
# instructions TOOL KIND N [OUT]: the instructions of one call on N files; OUT keeps the profile.
instructions() {
  prepare "$2" "$3"
  command_for "$1" "$2"
  valgrind --tool=callgrind --callgrind-out-file="${4:-/dev/null}" "${cmd[@]}" >/dev/null \
    2>"$work/callgrind"
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/callgrind"
}
# syscalls TOOL KIND N: "name count" lines for one call on N files.
syscalls() {
  prepare "$2" "$3"
  command_for "$1" "$2"
  strace -f -qq -c -o "$work/strace" "${cmd[@]}" >/dev/null
  # Columns: % time, seconds, usecs/call, calls, errors (often empty), syscall.
  awk '$NF != "total" && $1 ~ /^[0-9.]+$/ { print $NF, $4 }' "$work/strace"
}
# time_shares TOOL KIND: "name per-cent" lines for one call on $count files, pinned to the last
# processor: the share of each object's own samples, then of each system call's (inclusive).
time_shares() {
  prepare "$2" "$count"
  command_for "$1" "$2"
  perf record -q -e cpu-clock -F 10000 -g -o "$work/perf.data" \
    taskset -c "$(($(nproc) - 1))" "${cmd[@]}" >/dev/null 2>&1
  perf report -i "$work/perf.data" --no-children --sort dso --stdio -g none 2>/dev/null |
    awk '$1 ~ /%$/ { sub(/%/, "", $1); name = $2; sub(/\.so.*$/, "", name); print name, $1 }'
  # The kernel function that holds each call's work: the entry points themselves often do not
  # show in the call chains.
  perf report -i "$work/perf.data" --children --sort sym --stdio -g none 2>/dev/null |
    awk 'BEGIN {
        split("do_sys_openat2 openat vfs_rename renameat2 vfs_link linkat " \
          "vfs_fstatat newfstatat ksys_write " \
          "write ksys_read read chmod_common fchmod vfs_utimes utimensat __fput close " \
          "__x64_sys_lseek lseek do_fcntl fcntl __x64_sys_execve execve " \
          "asm_exc_page_fault page-fault", pairs, " ")
        for (i = 1; i < length(pairs); i += 2) call[pairs[i]] = pairs[i + 1]
      }
      $NF in call { sub(/%/, "", $1); print call[$NF] "()", $1 }'
}
per_file() { awk -v a="$1" -v b="$2" -v n="$count" 'BEGIN { printf "%.0f", (a - b) / (n - 1) }'; }

echo "tolvane file cost: $count small files ($(du -cb "$work/src" | tail -n 1 | cut -f 1) bytes); $(date -u +%FT%TZ)"
printf '\n== start-up: instructions of a call that does no file work\n'
printf '%-22s %11s\n' program instructions
# The floor without arguments prints its usage and fails, which is all the start it has.
for program in "/bin/true" "$floor" "$tolvane --version"; do
  # shellcheck disable=SC2086
  valgrind --tool=callgrind --callgrind-out-file=/dev/null $program >/dev/null 2>"$work/callgrind" ||
    true
  ir=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/callgrind")
  printf '%-22s %11s\n' "${program##*/}" "$ir"
done

for kind in zip unzip; do
  printf '\n== %s: instructions per file (N files less 1 file, over N - 1)\n' "$kind"
  printf '%-8s %11s %11s %11s %9s\n' tool "1 file" "$count files" "per file" "/floor"
  declare -A each=()
  for tool in floor tolvane; do
    one=$(instructions "$tool" "$kind" 1)
    many=$(instructions "$tool" "$kind" "$count" "$work/$tool-$kind.callgrind")
    each[$tool]=$(per_file "$many" "$one")
    printf '%-8s %11s %11s %11s %9s\n' "$tool" "$one" "$many" "${each[$tool]}" \
      "$(awk -v a="${each[$tool]}" -v b="${each[floor]}" 'BEGIN { printf "%.3f", a / b }')"
  done
  printf '\n-- %s: the %d functions of Tolvane that take the most, per file (inclusive)\n' \
    "$kind" "$top"
  callgrind_annotate --inclusive=yes --threshold=100 "$work/tolvane-$kind.callgrind" 2>/dev/null |
    awk -v root="$root/" -v n="$count" -v top="$top" '
      match($0, /%\) +/) {
        place = substr($0, RSTART + RLENGTH)
        if (index(place, root) != 1) next
        gsub(",", "", $1)
        name = substr(place, length(root) + 1)
        sub(/ \[.*$/, "", name)
        # The entry points hold everything: main, the command line, the command.
        if (name ~ /:(main|RunCommandLine|ZipFiles|UnzipNamedArchive)([(]|$)/) next
        # Read on to the end, so that callgrind_annotate is not cut off.
        if (shown++ < top) printf "%11.0f  %s\n", $1 / n, name
      }' | cut -c 1-150
  printf '\n-- %s: system calls per file, by name (N files less 1 file, over N - 1)\n' "$kind"
  printf '%-20s %9s %9s\n' call floor tolvane
  declare -A one_call=() calls=()
  names=()
  for tool in floor tolvane; do
    while read -r call number; do one_call[$tool $call]=$number; done < <(syscalls "$tool" "$kind" 1)
    while read -r call number; do
      calls[$tool $call]=$(per_file "$number" "${one_call[$tool $call]:-0}")
      names+=("$call")
    done < <(syscalls "$tool" "$kind" "$count")
  done
  total_floor=0 total_tolvane=0
  for call in $(printf '%s\n' "${names[@]}" | sort -u); do
    f=${calls[floor $call]:-0} t=${calls[tolvane $call]:-0}
    [ "$f" = 0 ] && [ "$t" = 0 ] && continue
    printf '%-20s %9s %9s\n' "$call" "$f" "$t"
    total_floor=$((total_floor + f)) total_tolvane=$((total_tolvane + t))
  done
  printf '%-20s %9s %9s\n' all "$total_floor" "$total_tolvane"
  unset each one_call calls
done

[ "$shares" = 1 ] || exit 0
for kind in zip unzip; do
  printf '\n== %s: shares of the time of one call on %d files (perf, per cent)\n' "$kind" "$count"
  printf '%-20s %9s %9s\n' "" floor tolvane
  declare -A share=()
  names=()
  for tool in floor tolvane; do
    while read -r name value; do
      share[$tool $name]=$value
      names+=("$name")
    done < <(time_shares "$tool" "$kind")
  done
  # Objects first, then system calls, each by Tolvane's share, leaving out what takes less than
  # half a per cent in both.
  for group in objects calls; do
    for name in $(printf '%s\n' "${names[@]}" | sort -u); do
      case $name in
        *')') [ "$group" = calls ] || continue ;;
        *) [ "$group" = objects ] || continue ;;
      esac
      printf '%s %s\n' "${share[tolvane $name]:-0}" "$name"
    done | sort -k 1,1gr | while read -r _ name; do
      f=${share[floor $name]:-0} t=${share[tolvane $name]:-0}
      awk -v f="$f" -v t="$t" 'BEGIN { exit !(f >= 0.5 || t >= 0.5) }' || continue
      printf '%-20s %9s %9s\n' "$name" "$f" "$t"
    done
  done
  unset share
done
