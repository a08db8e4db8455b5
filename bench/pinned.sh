#!/usr/bin/env bash
# Times Tolvane against a peer on the same processors (taskset), the two interleaved round by
# round: `tolvane zip -j N` against `pigz -9 -p N` on N processors, and `tolvane unzip` of the
# large inputs against `bsdtar -x` on one. Each round pins both to the N processors that were
# idlest in the half second before it, since on a shared machine others' work gathers on some.
# Prints each one's median wall and CPU time, how many processors it kept busy (CPU time over
# wall time) and every round's wall time, with the load average sampled before each round, and
# the median of the rounds' ratios beside the ratio of the medians: on a shared machine the wall
# times mean only as much as the load beside them allows. The rounds' ratio of CPU time beside
# that of the wall time tells work from waiting: the load moves the CPU time of a program that
# keeps every processor busy as much as its wall time, while time that its threads spend waiting
# for each other shows in the wall time alone.
#
# With --before DIR, another build's tolvane zips in the same rounds too, in rows "before": a
# change's effect beside its start, on the same processors at the same load.
#
# With --count, callgrind also counts the instructions of both zips on two threads and of both
# unzips, on a slice of each input: they do not move with the load.
#
# Usage: bench/pinned.sh [--build DIR] [--rounds N] [--threads "2 4 5 15"]
#                        [--inputs "text binary compressed"] [--zip-only | --unzip-only]
#                        [--count | --count-only] [--quick] [--before DIR]
#   --build DIR   build tree holding app/tolvane (default: ROOT/build)
#   --before DIR  another build tree whose app/tolvane zips in the same rounds
#   --rounds N    interleaved rounds per tool and thread count (default 5)
#   --threads L   thread counts of the parallel zip (default: 2 4 5 and every processor)
#   --inputs L    of text (100 MiB of documentation), binary (the largest shared library) and
#                 compressed (32 MiB of compressed files; unzipped only)
#   --count       the instruction counts too (valgrind; some minutes); --count-only: only them
#   --quick       small inputs and one round: keeps the script working, measures nothing
# Exits 1 when a tool fails or an archive does not extract to its input, 77 when a program is
# missing.
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
rounds=5
threads_list="2 4 5 $(nproc)"
inputs="text binary compressed"
quick=0
before_build=
zip_part=1
unzip_part=1
count=0
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --before) before_build=$(cd "$2" && pwd); shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --threads) threads_list=$2; shift 2 ;;
    --inputs) inputs=$2; shift 2 ;;
    --zip-only) unzip_part=0; shift ;;
    --unzip-only) zip_part=0; shift ;;
    --count) count=1; shift ;;
    --count-only) count=1 zip_part=0 unzip_part=0; shift ;;
    --quick) quick=1; rounds=1; shift ;;
    *) sed -n '20,32p' "$0" >&2; exit 2 ;;
  esac
done
tolvane=$build/app/tolvane
for program in "$tolvane" ${before_build:+"$before_build/app/tolvane"}; do
  [ -x "$program" ] || { echo "pinned.sh: $program is missing; build first" >&2; exit 77; }
done
zippers=(tolvane pigz)
[ -z "$before_build" ] || zippers+=(before)
for program in pigz taskset bsdtar unzip; do
  command -v $program >/dev/null || { echo "pinned.sh: no $program" >&2; exit 77; }
done
py=$(command -v /usr/bin/python3 || command -v python3)
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-pinned-XXXXXX")
case $work in *.*) echo "pinned.sh: $work holds a '.'" >&2; exit 2 ;; esac
trap 'rm -rf "$work"' EXIT

bytes=$((100 << 20))
[ $quick = 0 ] || bytes=$((1 << 20))
for input in $inputs; do
  case $input in
    text) "$py" "$root/bench/gather_inputs.py" text "$work/$input" "$bytes" ;;
    compressed)
      "$py" "$root/bench/gather_inputs.py" compressed "$work/$input" $((bytes * 32 / 100))
      ;;
    binary)
      library=$(find /usr/lib -name '*.so*' -type f -printf '%s %p\n' | sort -n | tail -n 1 |
        cut -d ' ' -f 2)
      if [ $quick = 1 ]; then head -c "$bytes" "$library" >"$work/$input"; else cp "$library" "$work/$input"; fi
      ;;
    *) echo "pinned.sh: no input $input" >&2; exit 2 ;;
  esac
done
# The inputs go to the disk before the rounds, so that their writeback does not run beside the
# first rounds' programs.
for input in $inputs; do sync "$work/$input"; done

load() { cut -d ' ' -f 1 /proc/loadavg; }
# idlest N: the N processors with the most idle time over half a second, as a taskset list.
idlest() {
  { grep '^cpu[0-9]' /proc/stat; sleep 0.5; grep '^cpu[0-9]' /proc/stat; } | awk '
    { idle = $5 + $6; total = 0; for (i = 2; i <= NF; i++) total += $i
      if ($1 in total0) print (idle - idle0[$1]) / (total - total0[$1] + 1), substr($1, 4)
      else { total0[$1] = total; idle0[$1] = idle } }' |
    sort -gr | head -n "$1" | cut -d ' ' -f 2 | sort -n | paste -sd ,
}
# run TOOL THREADS INPUT: one zip pinned to $pinned_to, or with TOOL unzip-tolvane or unzip-bsdtar
# one pinned extraction of the input's archive; sets wall and cpu (seconds).
run() {
  local tool=$1 threads=$2 input=$3 dir=$work/$1-$2-$3 cmd
  local pin=(taskset -c "$pinned_to")
  mkdir -p "$dir"
  # The previous round's output goes first: Tolvane flushes a file it replaces before the
  # rename, which the peers do not, and every round makes a new file.
  case $tool in
    tolvane | pigz | before)
      ln -f "$work/$input" "$dir/$input"
      rm -f "$dir/$input.zip" "$dir/$input.gz"
      ;;
    *)
      ln -f "$work/archive/$input.zip" "$dir/$input.zip"
      rm -f "$dir/$input"
      ;;
  esac
  case $tool in
    tolvane) cmd=("${pin[@]}" "$tolvane" zip -fq -j "$threads" "$dir/$input") ;;
    before) cmd=("${pin[@]}" "$before_build/app/tolvane" zip -fq -j "$threads" "$dir/$input") ;;
    pigz) cmd=("${pin[@]}" pigz -9 -k -f -p "$threads" "$dir/$input") ;;
    unzip-tolvane) cmd=("${pin[@]}" "$tolvane" unzip -fq "$dir/$input.zip") ;;
    unzip-bsdtar) cmd=("${pin[@]}" bsdtar -xf "$dir/$input.zip" -C "$dir") ;;
  esac
  local start=$EPOCHREALTIME
  /usr/bin/time -f '%U %S' -o "$work/cpu" "${cmd[@]}"
  local stop=$EPOCHREALTIME
  wall=$(awk -v a="$start" -v b="$stop" 'BEGIN { printf "%.3f", b - a }')
  cpu=$(awk '{ printf "%.3f", $1 + $2 }' "$work/cpu")
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# paired "A" "B": the median over the rounds of A's time over B's, the two lists in round order.
# Both of a round ran on the same processors one after the other, so that the ratio of a round
# holds where its two times both moved with the load.
paired() {
  awk -v a="$1" -v b="$2" 'BEGIN {
    n = split(a, x, " "); split(b, y, " ")
    for (i = 1; i <= n; i++) r[i] = x[i] / y[i]
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (r[j] < r[i]) { t = r[i]; r[i] = r[j]; r[j] = t }
    printf "%.3f", r[int((n + 1) / 2)] }'
}

# versus A B LABEL: A's median wall time over B's, and the medians of the rounds' ratios of wall
# and of CPU time, for the thread count and input of the loop.
versus() {
  local a b
  # shellcheck disable=SC2086  # the lists split into their rounds
  a=$(median ${walls[$1 $threads]})
  # shellcheck disable=SC2086
  b=$(median ${walls[$2 $threads]})
  printf '%7s %-8s %8s  (the rounds: %s; CPU time: %s)\n' "" "$3" \
    "$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", a / b }')" \
    "$(paired "${walls[$1 $threads]}" "${walls[$2 $threads]}")" \
    "$(paired "${cpus[$1 $threads]}" "${cpus[$2 $threads]}")"
}

echo "pinned: $rounds round(s), $(nproc) CPUs; $(date -u +%FT%TZ)${before_build:+; before: $before_build}"
if [ $zip_part = 1 ]; then
  for input in $inputs; do
    [ "$input" != compressed ] || continue
    declare -A walls=() cpus=()
    loads=()
    for ((round = 1; round <= rounds; round++)); do
      for threads in $threads_list; do
        [ "$threads" -le "$(nproc)" ] || continue
        loads+=("$(load)")
        # The tool that goes first turns round by round, so that none always follows another's
        # writes.
        first=$(((round - 1) % ${#zippers[@]}))
        order=("${zippers[@]:first}" "${zippers[@]:0:first}")
        pinned_to=$(idlest "$threads")
        for tool in "${order[@]}"; do
          run "$tool" "$threads" "$input"
          walls[$tool $threads]+=" $wall"
          cpus[$tool $threads]+=" $cpu"
        done
      done
    done
    for threads in $threads_list; do
      [ "$threads" -le "$(nproc)" ] || continue
      dir=$work/tolvane-$threads-$input
      for tool in tolvane ${before_build:+before}; do
        unzip -p "$work/$tool-$threads-$input/$input.zip" | cmp -s - "$work/$input" ||
          { echo "pinned.sh: $tool's archive of $input does not extract to it" >&2; exit 1; }
      done
      pigz -dc "$work/pigz-$threads-$input/$input.gz" | cmp -s - "$work/$input" ||
        { echo "pinned.sh: pigz's output of $input does not extract to it" >&2; exit 1; }
    done
    printf '\n== zip of %s (%s bytes); load before the rounds: %s\n' "$input" \
      "$(stat -c %s "$work/$input")" "${loads[*]}"
    printf '%7s %-8s %8s %8s %6s %8s  %s\n' threads tool wall cpu busy size rounds
    for threads in $threads_list; do
      [ "$threads" -le "$(nproc)" ] || continue
      for tool in "${zippers[@]}"; do
        # shellcheck disable=SC2086  # the lists split into their rounds
        w=$(median ${walls[$tool $threads]})
        # shellcheck disable=SC2086
        c=$(median ${cpus[$tool $threads]})
        out=$work/$tool-$threads-$input/$input.zip
        [ "$tool" != pigz ] || out=$work/$tool-$threads-$input/$input.gz
        printf '%7s %-8s %8s %8s %6s %8s %s\n' "$threads" "$tool" "$w" "$c" \
          "$(awk -v c="$c" -v w="$w" 'BEGIN { printf "%.2f", c / w }')" "$(stat -c %s "$out")" \
          "${walls[$tool $threads]}"
      done
      versus tolvane pigz t/pigz
      if [ -n "$before_build" ]; then
        versus before pigz b/pigz
        versus tolvane before t/before
      fi
    done
    unset walls cpus
  done
fi

if [ $unzip_part = 1 ]; then
  mkdir -p "$work/archive"
  for input in $inputs; do
    ln -f "$work/$input" "$work/archive/$input"
    "$tolvane" zip -fq -j 1 "$work/archive/$input"
  done
  for input in $inputs; do
    declare -A walls=() cpus=()
    loads=()
    for ((round = 1; round <= rounds; round++)); do
      loads+=("$(load)")
      order=(unzip-tolvane unzip-bsdtar)
      [ $((round % 2)) = 1 ] || order=(unzip-bsdtar unzip-tolvane)
      pinned_to=$(idlest 1)
      for tool in "${order[@]}"; do
        run "$tool" 1 "$input"
        walls[$tool]+=" $wall"
        cpus[$tool]+=" $cpu"
        cmp -s "$work/$tool-1-$input/$input" "$work/$input" ||
          { echo "pinned.sh: $tool did not extract $input" >&2; exit 1; }
      done
    done
    printf '\n== unzip of %s (%s bytes) on one processor; load before the rounds: %s\n' "$input" \
      "$(stat -c %s "$work/$input")" "${loads[*]}"
    printf '%-14s %8s %8s  %s\n' tool wall cpu rounds
    for tool in unzip-tolvane unzip-bsdtar; do
      # shellcheck disable=SC2086  # the lists split into their rounds
      printf '%-14s %8s %8s %s\n' "$tool" "$(median ${walls[$tool]})" "$(median ${cpus[$tool]})" \
        "${walls[$tool]}"
    done
    # shellcheck disable=SC2086
    t=$(median ${walls[unzip-tolvane]})
    # shellcheck disable=SC2086
    b=$(median ${walls[unzip-bsdtar]})
    printf '%-14s %8s  (the rounds: %s)\n' "t/bsdtar" \
      "$(awk -v t="$t" -v b="$b" 'BEGIN { printf "%.3f", t / b }')" \
      "$(paired "${walls[unzip-tolvane]}" "${walls[unzip-bsdtar]}")"
    unset walls cpus
  done
fi

# instructions COMMAND...: what callgrind counts in the command and every thread it starts.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" >/dev/null 2>"$work/callgrind" ||
    { cat "$work/callgrind" >&2; exit 1; }
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/callgrind"
}
if [ $count = 1 ]; then
  command -v valgrind >/dev/null || { echo "pinned.sh: no valgrind" >&2; exit 77; }
  zip_slice=$((8 << 20)) unzip_slice=$((32 << 20))
  [ $quick = 0 ] || zip_slice=$((256 << 10)) unzip_slice=$((256 << 10))
  printf '\n== instructions (callgrind): zip on 2 threads of the first %d KiB, unzip of the first %d KiB\n' \
    $((zip_slice >> 10)) $((unzip_slice >> 10))
  printf '%-11s %12s %12s %7s | %12s %12s %7s\n' input "tolvane -j 2" "pigz -p 2" ratio \
    "unzip" bsdtar ratio
  for input in $inputs; do
    dir=$work/count-$input
    mkdir -p "$dir"
    head -c "$zip_slice" "$work/$input" >"$dir/zip"
    z=$(instructions "$tolvane" zip -fq -j 2 "$dir/zip")
    p=$(instructions pigz -9 -k -f -p 2 "$dir/zip")
    head -c "$unzip_slice" "$work/$input" >"$dir/data"
    "$tolvane" zip -fq -j 1 "$dir/data"
    mv "$dir/data" "$dir/data.source"
    u=$(instructions "$tolvane" unzip -fq "$dir/data.zip")
    rm "$dir/data"
    b=$(instructions bsdtar -xf "$dir/data.zip" -C "$dir")
    cmp -s "$dir/data" "$dir/data.source" || { echo "pinned.sh: bsdtar extracted wrongly" >&2; exit 1; }
    printf '%-11s %12s %12s %7s | %12s %12s %7s\n' "$input" "$z" "$p" \
      "$(awk -v a="$z" -v b="$p" 'BEGIN { printf "%.4f", a / b }')" "$u" "$b" \
      "$(awk -v a="$u" -v b="$b" 'BEGIN { printf "%.4f", a / b }')"
  done
fi
echo "load after: $(load)"
