#!/usr/bin/env bash
# Times `tolvane zip` and `tolvane unzip` side by side with the zlib floor (bench/floor.cpp) and
# the peer tools, checks Tolvane's deflate data against the floor's and its peak memory.
#
# Usage: bench/run.sh [--build DIR] [--corpus DIR] [--runs N] [--peers LIST] [--small-only] [--quick]
#                     [--before DIR]
#   --build DIR  build tree holding app/tolvane and bench/floor (default: ROOT/build)
#   --corpus DIR folder of the Canterbury corpus files, each timed as an input, the tools that
#                deflate or inflate it on one thread on the processor idlest as the corpus begins
#                (default: none, and the corpus rows are left out)
#   --runs N     timed runs per tool and input, interleaved; medians are printed (default 5)
#   --peers LIST the peers of the per-input tables, of infozip 7z bsdtar python (default: every
#                one installed); the many small archives are unzipped by Info-ZIP and 7z anyway
#   --small-only the corpus, the many small files and memory only (some 5 minutes, not 25)
#   --quick      tiny inputs and one run: keeps the script working, measures nothing
#   --before DIR another build tree whose tolvane zips and unzips the many small files too, in
#                the same rounds, in a row "before", and zips each input on one thread: a
#                change's effect beside its start
# Exits 1 when a tool fails or Tolvane's output is wrong, 77 when a program is
# missing. Missed targets are reported, not fatal: timings compare only within one run.
# shellcheck disable=SC2317  # the command functions are called by name, through timed
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
corpus=
runs=5
quick=0
small_only=0
before_build=
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --corpus) corpus=$(cd "$2" && pwd); shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --peers) read -r -a wanted_peers <<<"$2"; shift 2 ;;
    --quick) quick=1; runs=1; shift ;;
    --small-only) small_only=1; shift ;;
    --before) before_build=$(cd "$2" && pwd); shift 2 ;;
    *) sed -n '5,20p' "$0" >&2; exit 2 ;;
  esac
done

tolvane=$build/app/tolvane
floor=$build/bench/floor
py=$(command -v /usr/bin/python3 || command -v python3)
for program in "$tolvane" "$floor" ${before_build:+"$before_build/app/tolvane"}; do
  [ -x "$program" ] || { echo "run.sh: $program is missing; build first" >&2; exit 77; }
done
[ -n "$corpus" ] || echo "run.sh: no --corpus given: the corpus rows are left out" >&2

if [ $quick = 1 ]; then
  text_bytes=$((256 << 10)) binary_bytes=$((256 << 10)) compressed_bytes=$((256 << 10))
  corpus_limit=-64k many_count=20 big_bytes=$((16 << 20)) slice_bytes=$((64 << 10))
  unzip_slice_bytes=$((64 << 10))
else
  text_bytes=$((100 << 20)) binary_bytes=0 compressed_bytes=$((32 << 20))
  corpus_limit=+0 many_count=1000 big_bytes=$((1 << 30)) slice_bytes=$((4 << 20))
  # Unzip is counted on more data: its instructions per byte are few, so that the start of the
  # program and the first blocks would weigh in a small slice.
  unzip_slice_bytes=$((32 << 20))
fi
small_runs=$((runs * 3))  # corpus files take milliseconds: more runs steady the medians
par_runs=$(((runs + 1) / 2))  # the parallel table: 5 thread counts, two tools, large inputs
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-bench-XXXXXX")
case $work in *.*) echo "run.sh: $work holds a '.', which would cut archive names" >&2; exit 2 ;; esac
trap 'rm -rf "$work"' EXIT
status=0

peers=()
command -v zip >/dev/null && command -v unzip >/dev/null && peers+=(infozip)
command -v 7z >/dev/null && peers+=(7z)
command -v bsdtar >/dev/null && peers+=(bsdtar)
peers+=(python)
if [ -n "${wanted_peers+set}" ]; then
  chosen=()
  for peer in "${peers[@]}"; do
    [[ " ${wanted_peers[*]} " == *" $peer "* ]] && chosen+=("$peer")
  done
  peers=("${chosen[@]}")
fi

# --- the commands timed; each works in its own folder $dir on the input $name ---------------
# zip_TOOL writes $dir/$name.zip (the floor: $dir/$name.raw) from $dir/$name.
# Each sets cmd to the command line; a function of the shell could not run under /usr/bin/time.
zip_floor() { cmd=("$floor" deflate "$dir/$name" "$dir/$name.raw"); }
# One thread: the single deflate stream the floor makes too (the command line's default, the
# row below, is every processor for files of 32 KiB and more; the parallel zip of the large
# inputs has its own table below).
zip_tolvane() { cmd=("$tolvane" zip -f -j 1 "$dir/$name"); }
# The default: one thread per processor, on a file of two smallest blocks and more.
zip_default() { cmd=("$tolvane" zip -f "$dir/$name"); }
# --before's build on one thread, beside -j 1: a change's effect on the fixed cost of a file.
zip_before() { cmd=("$before_build/app/tolvane" zip -f -j 1 "$dir/$name"); }
zip_infozip() { cmd=(zip -q -9 -j "$dir/$name.zip" "$dir/$name"); }
zip_7z() { cmd=(7z a -tzip -mx=9 -bd -bso0 -bsp0 "$dir/$name.zip" "$dir/$name"); }
zip_bsdtar() {
  cmd=(bsdtar --format zip --options zip:compression-level=9 -cf "$dir/$name.zip" -C "$dir"
    "$name")
}
zip_python() {
  cmd=("$py" -c 'import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    z.write(sys.argv[2], sys.argv[3])' "$dir/$name.zip" "$dir/$name" "$name")
}
# unzip_TOOL extracts $dir/$name.zip (the floor: $raw) to $dir/$name.
unzip_floor() { cmd=("$floor" inflate "$raw" "$dir/$name"); }
unzip_pieces() { cmd=("$floor" inflate-pieces "$raw" "$dir/$name"); }
unzip_tolvane() { cmd=("$tolvane" unzip -f "$dir/$name.zip"); }
unzip_infozip() { cmd=(unzip -q -o "$dir/$name.zip" -d "$dir"); }
unzip_7z() { cmd=(7z x -y -bd -bso0 -bsp0 "-o$dir" "$dir/$name.zip"); }
unzip_bsdtar() { cmd=(bsdtar -xf "$dir/$name.zip" -C "$dir"); }
unzip_python() {
  cmd=("$py" -c 'import sys, zipfile
zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$dir/$name.zip" "$dir")
}

# idlest_cpu: the processor of this process's affinity that was idle the longest over a second.
idlest_cpu() {
  local allowed
  allowed=$(taskset -cp $$ | sed 's/.*: //')
  { grep '^cpu[0-9]' /proc/stat; sleep 1; grep '^cpu[0-9]' /proc/stat; } |
    awk -v allowed="$allowed" '
      BEGIN {
        n = split(allowed, ranges, ",")
        for (i = 1; i <= n; i++) {
          m = split(ranges[i], ends, "-")
          for (c = ends[1]; c <= (m > 1 ? ends[2] : ends[1]); c++) ok[c] = 1
        }
      }
      { cpu = substr($1, 4); if (!(cpu in ok)) next
        if (cpu in first) idle[cpu] = $5 + $6 - first[cpu]; else first[cpu] = $5 + $6 }
      END { best = -1; for (cpu in idle) if (best < 0 || idle[cpu] > idle[best]) best = cpu
        print best }'
}
load_now() { cut -d ' ' -f 1 /proc/loadavg; }

declare -A seconds peak  # per "direction tool": median wall seconds, largest max RSS (KiB)
declare -A against_infozip  # per tool: the median of the rounds' zip times over zip -9's

# While corpus_cpu is set (the corpus tables), the tools of one thread run on that processor, all
# of them on the same one, and the others on every processor of the script's affinity: the shell
# itself moves before each command, so that no taskset runs inside the time.
# The shell moves only when the place changes, so that no other process ran there just before.
corpus_cpu=
allowed_cpus=$(taskset -cp $$ 2>/dev/null | sed 's/.*: //') || allowed_cpus=
shell_place=$allowed_cpus
input_bytes=0  # the size of the input being benched
place_shell() {
  [ -n "$corpus_cpu" ] || return 0
  local where=$corpus_cpu
  case $1 in
    # The default zip deflates a file shorter than two of the parallel deflate's smallest blocks
    # (archive/parallel_deflate.h) on one thread too.
    zip_default) [ "$input_bytes" -lt $((2 * 16384)) ] || where=$allowed_cpus ;;
    zip_7z | unzip_7z) where=$allowed_cpus ;;
  esac
  [ "$where" = "$shell_place" ] || taskset -cp "$where" $$ >/dev/null
  shell_place=$where
}

# timed FUNCTION: runs the command it sets under /usr/bin/time; sets elapsed (s) and rss (KiB).
timed() {
  "$1"
  place_shell "$1"
  local start=$EPOCHREALTIME
  if ! /usr/bin/time -f %M -o "$work/rss" "${cmd[@]}" >"$work/out" 2>&1; then
    echo "run.sh: $1 failed on $name:" >&2
    cat "$work/out" >&2
    exit 1
  fi
  local stop=$EPOCHREALTIME
  elapsed=$(awk -v a="$start" -v b="$stop" 'BEGIN { printf "%.6f", b - a }')
  rss=$(tail -n 1 "$work/rss")
}

# in_turn ROUND TOOL...: the tools, the first of them moved to the end ROUND times: each round
# starts with another, so that none always runs right after the same one (whose dirty pages the
# system may be writing out) or first.
in_turn() {
  local round=$1
  shift
  local tools=("$@") i
  for ((i = 0; i < ${#tools[@]}; i++)); do echo "${tools[(i + round) % ${#tools[@]}]}"; done
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# round_ratio "A1 A2 ..." "B1 B2 ...": the median of the rounds' Ai / Bi.
round_ratio() {
  # shellcheck disable=SC2086
  paste -d ' ' <(printf '%s\n' $1) <(printf '%s\n' $2) | awk '{ print $1 / $2 }' | sort -g |
    awk '{ v[NR] = $1 } END { printf "%.3f", v[int((NR + 1) / 2)] }'
}

# bench_input PATH COUNT: times every tool COUNT times on one input, round by round so that
# drift of the machine spreads over all tools alike, and fills seconds and peak.
bench_input() {
  local source=$1 count=$2 tool round
  local zippers=(floor tolvane default ${before_build:+before} "${peers[@]}")
  local unzippers=(floor pieces tolvane "${peers[@]}")
  declare -A times=()
  input_bytes=$(size_of "$source")
  rm -rf "$work/zip" "$work/unzip" "$work/source"
  # The tools read links to a copy of the script's own: a link to the input itself would change
  # its status (the link count) under any other run reading it at that moment, which Tolvane's
  # zip there rightly refuses as a source that changed while it was read.
  cp "$source" "$work/source"
  for tool in "${zippers[@]}"; do
    mkdir -p "$work/zip/$tool"
    ln "$work/source" "$work/zip/$tool/$name" 2>/dev/null ||
      cp "$work/source" "$work/zip/$tool/$name"
  done
  for ((round = 0; round < count; round++)); do
    for tool in $(in_turn "$round" "${zippers[@]}"); do
      dir=$work/zip/$tool
      rm -f "$dir/$name.zip" "$dir/$name.raw"
      timed "zip_$tool"
      times[zip $tool]+=" $elapsed"
      [ "${peak[zip $tool]:-0}" -ge "$rss" ] || peak[zip $tool]=$rss
    done
  done
  raw=$work/zip/floor/$name.raw
  for tool in "${unzippers[@]}"; do
    mkdir -p "$work/unzip/$tool"
    ln "$work/zip/tolvane/$name.zip" "$work/unzip/$tool/$name.zip"
  done
  for ((round = 0; round < count; round++)); do
    for tool in $(in_turn "$round" "${unzippers[@]}"); do
      dir=$work/unzip/$tool
      rm -f "$dir/$name"
      timed "unzip_$tool"
      times[unzip $tool]+=" $elapsed"
      [ "${peak[unzip $tool]:-0}" -ge "$rss" ] || peak[unzip $tool]=$rss
    done
  done
  for tool in "${!times[@]}"; do
    # shellcheck disable=SC2086
    seconds[$tool]=$(median ${times[$tool]})
  done
  # Each round's Tolvane zips over its zip -9 of the same round, which ran on the same processor
  # moments apart: their median holds where the load moved both times of a round alike.
  against_infozip=()
  [ -n "${times[zip infozip]:-}" ] || return 0
  for tool in tolvane default; do
    against_infozip[$tool]=$(round_ratio "${times[zip $tool]}" "${times[zip infozip]}")
  done
}

check_output() {
  local source=$1 tool
  "$py" "$root/bench/first_entry_data.py" "$work/zip/tolvane/$name.zip" "$work/entry.raw"
  if cmp -s "$work/entry.raw" "$work/zip/floor/$name.raw"; then
    same_deflate=yes
  else
    same_deflate=NO
    status=1
  fi
  for tool in floor pieces tolvane "${peers[@]}"; do
    if ! cmp -s "$source" "$work/unzip/$tool/$name"; then
      echo "run.sh: $tool extracted $name wrongly" >&2
      status=1
    fi
  done
}

size_of() { stat -c %s "$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
ms() { awk -v s="$1" 'BEGIN { printf "%.1f", s * 1000 }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

declare -A zip_ratio unzip_ratio pieces_ratio  # per "input tool", for the verdicts

# report LABEL PATH: one table for the input just benched.
report() {
  local label=$1 source=$2 tool size zr ur pr
  local fz=${seconds[zip floor]} fu=${seconds[unzip floor]} fp=${seconds[unzip pieces]}
  printf '\n== %s: %s bytes; tolvane deflate data equal to the floor: %s\n' \
    "$label" "$(size_of "$source")" "$same_deflate"
  printf '%-8s %9s %7s %11s %7s | %9s %7s %7s %7s\n' tool "zip ms" "/floor" "size" "MiB" \
    "unzip ms" "/floor" "/pieces" "MiB"
  for tool in floor pieces tolvane default ${before_build:+before} "${peers[@]}"; do
    if [ "$tool" = pieces ]; then
      printf '%-8s %9s %7s %11s %7s | ' "$tool" - - - -
    else
      size=$(size_of "$work/zip/$tool/$name.$([ "$tool" = floor ] && echo raw || echo zip)")
      zr=$(ratio "${seconds[zip $tool]}" "$fz")
      zip_ratio[$label $tool]=$zr
      printf '%-8s %9s %7s %11s %7s | ' "$tool" "$(ms "${seconds[zip $tool]}")" "$zr" "$size" \
        "$(mib "${peak[zip $tool]}")"
    fi
    # The default's and the before build's archives are not unzipped: every unzipper reads the
    # one of -j 1.
    case $tool in default | before) printf '%9s %7s %7s %7s\n' - - - -; continue ;; esac
    ur=$(ratio "${seconds[unzip $tool]}" "$fu")
    pr=$(ratio "${seconds[unzip $tool]}" "$fp")
    unzip_ratio[$label $tool]=$ur
    pieces_ratio[$label $tool]=$pr
    printf '%9s %7s %7s %7s\n' "$(ms "${seconds[unzip $tool]}")" "$ur" "$pr" \
      "$(mib "${peak[unzip $tool]}")"
  done
  [ -z "${against_infozip[tolvane]:-}" ] ||
    printf "over zip -9, the median of the rounds' ratios: tolvane %s, default %s\n" \
      "${against_infozip[tolvane]}" "${against_infozip[default]}"
}

# run_input LABEL PATH COUNT
run_input() {
  name=$(basename "$2" | tr . _)
  peak=()
  bench_input "$2" "$3"
  check_output "$2"
  report "$1" "$2"
}

# --- parallel zip ------------------------------------------------------------------------------
# tolvane zip -j N and pigz -9 -p N on the large inputs, N = 1, 2, 4, 5 and every processor,
# both pinned to the same N processors (taskset), so that neither gets more of the machine than
# its threads; against the single-thread floor of the table above. Every peer extracts each
# archive and must give the input back byte for byte.
thread_counts=(1 2 4 5)
[ "$(nproc)" -le 5 ] || thread_counts+=("$(nproc)")
[ "$quick" = 0 ] || thread_counts=(1 4)
pinned=()
par_pin() {
  pinned=()
  if command -v taskset >/dev/null && [ "$threads" -le "$(nproc)" ]; then
    pinned=(taskset -c "0-$((threads - 1))")
  fi
}
par_tolvane() { par_pin; cmd=("${pinned[@]}" "$tolvane" zip -fq -j "$threads" "$dir/$name"); }
par_pigz() { par_pin; cmd=("${pinned[@]}" pigz -9 -k -f -p "$threads" "$dir/$name"); }
par_check() {  # par_check ARCHIVE SOURCE: every peer extracts the first entry to SOURCE's bytes
  local archive=$1 source=$2 peer
  for peer in "${peers[@]}"; do
    case $peer in
      infozip) unzip -p "$archive" ;;
      7z) 7z x -so "$archive" 2>/dev/null ;;
      bsdtar) bsdtar -xOf "$archive" ;;
      python) "$py" -c 'import shutil, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
shutil.copyfileobj(z.open(z.infolist()[0]), sys.stdout.buffer)' "$archive" ;;
    esac | cmp -s - "$source" || { echo "run.sh: $peer extracted $archive wrongly" >&2; status=1; }
  done
}
# parallel_input LABEL PATH COUNT: needs the floor's time and deflate data of the input's table.
parallel_input() {
  local label=$1 source=$2 count=$3 round tool threads_label
  local floor_s=${seconds[zip floor]} floor_size
  floor_size=$(size_of "$work/zip/floor/$name.raw")
  declare -A par_times=() par_peak=()
  for tool in tolvane pigz; do
    for threads in "${thread_counts[@]}"; do
      mkdir -p "$work/par/$tool$threads"
      ln -f "$source" "$work/par/$tool$threads/$name"
    done
  done
  for ((round = 0; round < count; round++)); do
    for threads in "${thread_counts[@]}"; do
      for tool in tolvane pigz; do
        dir=$work/par/$tool$threads
        rm -f "$dir/$name.zip" "$dir/$name.gz"
        timed "par_$tool"
        par_times[$tool $threads]+=" $elapsed"
        [ "${par_peak[$tool $threads]:-0}" -ge "$rss" ] || par_peak[$tool $threads]=$rss
      done
    done
  done
  printf '\n== parallel zip of %s: single-thread floor %s ms, its deflate data %s bytes\n' \
    "$label" "$(ms "$floor_s")" "$floor_size"
  printf '%-7s %9s %7s %7s %11s %8s %7s | %9s %7s %7s %11s %7s\n' threads "tolvane" /floor \
    speedup "data" /single MiB "pigz -9" /floor speedup "gz size" MiB
  for threads in "${thread_counts[@]}"; do
    local t p data
    # shellcheck disable=SC2086
    t=$(median ${par_times[tolvane $threads]})
    # shellcheck disable=SC2086
    p=$(median ${par_times[pigz $threads]})
    dir=$work/par/tolvane$threads
    "$py" "$root/bench/first_entry_data.py" "$dir/$name.zip" "$dir/entry.raw"
    data=$(size_of "$dir/entry.raw")
    [ "$threads" != 1 ] || cmp -s "$dir/entry.raw" "$work/zip/floor/$name.raw" ||
      { echo "run.sh: tolvane zip -j 1 of $label differs from the floor" >&2; status=1; }
    par_check "$dir/$name.zip" "$source"
    rm -f "$dir/entry.raw"
    threads_label=$threads
    [ "$threads" != "$(nproc)" ] || threads_label="$threads*"
    printf '%-7s %9s %7s %7s %11s %8s %7s | %9s %7s %7s %11s %7s\n' "$threads_label" "$(ms "$t")" \
      "$(ratio "$t" "$floor_s")" "$(ratio "$floor_s" "$t")" "$data" \
      "$(awk -v a="$data" -v b="$floor_size" 'BEGIN { printf "%.5f", a / b }')" \
      "$(mib "${par_peak[tolvane $threads]}")" "$(ms "$p")" "$(ratio "$p" "$floor_s")" \
      "$(ratio "$floor_s" "$p")" "$(size_of "$work/par/pigz$threads/$name.gz")" \
      "$(mib "${par_peak[pigz $threads]}")"
    par_size_ratio[$label $threads]=$(awk -v a="$data" -v b="$floor_size" 'BEGIN { print a / b }')
    par_against_pigz[$label $threads]="$(ms "$t") $(ms "$p")"
  done
  rm -rf "$work/par"
}
declare -A par_size_ratio=() par_against_pigz=()  # per "input threads"

echo "tolvane bench: $runs run(s) per tool, medians; $(nproc) CPUs; $(date -u +%FT%TZ)"
echo "inputs in $work"
mkdir -p "$work/in"
if [ $small_only = 0 ]; then
  "$py" "$root/bench/gather_inputs.py" text "$work/in/text" "$text_bytes"
  "$py" "$root/bench/gather_inputs.py" compressed "$work/in/compressed" "$compressed_bytes"
  library=$(find /usr/lib -name '*.so*' -type f -printf '%s %p\n' | sort -n | tail -n 1 |
    cut -d ' ' -f 2)
  if [ "$binary_bytes" -gt 0 ]; then
    head -c "$binary_bytes" "$library" >"$work/in/binary"
  else
    cp "$library" "$work/in/binary"
  fi
  echo "binary: $library"
fi

large_inputs=(text binary compressed)
[ $small_only = 0 ] || large_inputs=()
for input in "${large_inputs[@]}"; do
  run_input "$input" "$work/in/$input" "$runs"
  if command -v pigz >/dev/null; then parallel_input "$input" "$work/in/$input" "$par_runs"; fi
done
corpus_files=()
[ -z "$corpus" ] || while IFS= read -r file; do corpus_files+=("$file"); done < <(
  find "$corpus" -type f ! -name '*.md' -size "$corpus_limit" | sort)
if [ ${#corpus_files[@]} -gt 0 ] && [ -n "$allowed_cpus" ]; then
  corpus_cpu=$(idlest_cpu)
  echo "corpus: the tools of one thread on processor $corpus_cpu; load $(load_now)"
fi
for file in "${corpus_files[@]}"; do
  # A file under 64 KiB takes a few milliseconds a tool, about what the program's start and its
  # file operations take, which the machine's load moves by tenths of one: ten times the rounds.
  file_rounds=$small_runs
  [ "$(size_of "$file")" -ge 65536 ] || file_rounds=$((small_runs * 10))
  run_input "${file#"$corpus"/}" "$file" "$file_rounds"
done
if [ -n "$corpus_cpu" ]; then
  corpus_cpu=
  taskset -cp "$allowed_cpus" $$ >/dev/null
  shell_place=$allowed_cpus
  echo "corpus: load $(load_now) after"
fi

# --- instructions on top of zlib -------------------------------------------------------------
# Wall times of the large inputs move by several per cent between runs on a shared machine;
# the instructions a program executes do not. callgrind counts them on the first slice of each
# large input, so that Tolvane's own work shows as its difference to the floor.
instructions_of() {  # prints the instructions the command in cmd executes
  if ! valgrind --tool=callgrind --callgrind-out-file=/dev/null "${cmd[@]}" >/dev/null \
    2>"$work/callgrind"; then
    echo "run.sh: callgrind failed on ${cmd[*]}:" >&2
    cat "$work/callgrind" >&2
    exit 1
  fi
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/callgrind"
}
declare -A unzip_ir_ratio=() bsdtar_ir_ratio=()
if [ ${#large_inputs[@]} -gt 0 ] && command -v valgrind >/dev/null; then
  printf '\n== instructions (callgrind): zip on the first %d KiB of each input, unzip on the first %d KiB\n' \
    $((slice_bytes >> 10)) $((unzip_slice_bytes >> 10))
  printf '%-11s %11s %11s %7s | %11s %11s %11s %7s %7s %11s %7s\n' input "zip floor" tolvane \
    ratio "unzip floor" pieces tolvane /floor /pieces bsdtar /floor
  for input in "${large_inputs[@]}"; do
    dir=$work/instructions/$input name=slice
    mkdir -p "$dir"
    head -c "$slice_bytes" "$work/in/$input" >"$dir/$name"
    zip_floor; zip_floor_ir=$(instructions_of)
    zip_tolvane; zip_tolvane_ir=$(instructions_of)
    dir=$work/instructions/$input/unzip
    mkdir -p "$dir"
    head -c "$unzip_slice_bytes" "$work/in/$input" >"$dir/$name"
    zip_floor; "${cmd[@]}" >/dev/null
    zip_tolvane; "${cmd[@]}" >/dev/null
    raw=$dir/$name.raw
    mv "$dir/$name" "$dir/$name.source"
    unzip_floor; unzip_floor_ir=$(instructions_of)
    rm "$dir/$name"
    unzip_pieces; pieces_ir=$(instructions_of)
    rm "$dir/$name"
    unzip_tolvane; unzip_tolvane_ir=$(instructions_of)
    cmp -s "$dir/$name" "$dir/$name.source" || { echo "run.sh: $input slice extracted wrongly" >&2; status=1; }
    unzip_ir_ratio[$input]=$(ratio "$unzip_tolvane_ir" "$unzip_floor_ir")
    bsdtar_ir=-
    if command -v bsdtar >/dev/null; then
      rm "$dir/$name"
      unzip_bsdtar; bsdtar_ir=$(instructions_of)
      bsdtar_ir_ratio[$input]=$(ratio "$bsdtar_ir" "$unzip_floor_ir")
    fi
    printf '%-11s %11s %11s %7s | %11s %11s %11s %7s %7s %11s %7s\n' "$input" "$zip_floor_ir" \
      "$zip_tolvane_ir" "$(ratio "$zip_tolvane_ir" "$zip_floor_ir")" "$unzip_floor_ir" \
      "$pieces_ir" "$unzip_tolvane_ir" "${unzip_ir_ratio[$input]}" \
      "$(ratio "$unzip_tolvane_ir" "$pieces_ir")" "$bsdtar_ir" "${bsdtar_ir_ratio[$input]:--}"
  done
fi

# --- many small files in one call --------------------------------------------------------
# A call takes a fraction of a second, in which the fixed cost of each file shows: every tool
# runs pinned to the same processor, the one idlest when the tables begin, in more rounds than
# the large inputs, and the load before and after the rounds is reported beside the medians.
pin_small=()
if command -v taskset >/dev/null; then
  small_cpu=$(idlest_cpu)
  pin_small=(taskset -c "$small_cpu")
fi
many_rounds=$small_runs
pinned_to() { if [ ${#pin_small[@]} -gt 0 ]; then echo "processor $small_cpu"; else echo "no processor"; fi; }
"$py" "$root/bench/gather_inputs.py" many "$work/many/src" "$many_count"
many_tools=(floor tolvane)
[ -z "$before_build" ] || many_tools+=(before)
for tool in "${many_tools[@]}"; do
  mkdir -p "$work/many/$tool"
  ln "$work/many/src"/f* "$work/many/$tool/"
done
many_floor() { cmd=("${pin_small[@]}" "$floor" deflate-many "$work/many/floor"/f????); }
many_tolvane() { cmd=("${pin_small[@]}" "$tolvane" zip -f "$work/many/tolvane"/f????); }
many_before() { cmd=("${pin_small[@]}" "$before_build/app/tolvane" zip -f "$work/many/before"/f????); }
declare -A many_times=()
name=many
many_load=$(load_now)
for ((round = 0; round < many_rounds; round++)); do
  for tool in $(in_turn "$round" "${many_tools[@]}"); do
    rm -f "$work/many/$tool"/*.raw "$work/many/$tool"/*.zip
    timed "many_$tool"
    many_times[$tool]+=" $elapsed"
  done
done
# shellcheck disable=SC2086
many_floor_s=$(median ${many_times[floor]})
# shellcheck disable=SC2086
many_tolvane_s=$(median ${many_times[tolvane]})
many_ratio=$(ratio "$many_tolvane_s" "$many_floor_s")
printf '\n== %d small files (%s bytes) in one call: floor %.3f s, tolvane %.3f s: %s x\n' \
  "$many_count" "$(du -cb "$work/many/src" | tail -n 1 | cut -f 1)" "$many_floor_s" \
  "$many_tolvane_s" "$many_ratio"
echo "   $many_rounds rounds on $(pinned_to), medians; load $many_load before, $(load_now) after"
echo "   the median of the rounds' ratios:" \
  "$(round_ratio "${many_times[tolvane]}" "${many_times[floor]}") x"
if [ -n "$before_build" ]; then
  # shellcheck disable=SC2086
  many_before_s=$(median ${many_times[before]})
  printf '   before (%s): %.3f s: %s x (the rounds: %s x)\n' "$before_build" "$many_before_s" \
    "$(ratio "$many_before_s" "$many_floor_s")" \
    "$(round_ratio "${many_times[before]}" "${many_times[floor]}")"
fi

# --- many small archives in one call --------------------------------------------------------
# The archives Tolvane made of the many files just above, each unzipped beside itself; the floor
# inflates their deflate data (the floor's .raw files), Info-ZIP and 7z take the archives by a
# wildcard of their own.
unzippers_many=(floor tolvane)
[ -z "$before_build" ] || unzippers_many+=(before)
command -v unzip >/dev/null && unzippers_many+=(infozip)
command -v 7z >/dev/null && unzippers_many+=(7z)
for tool in "${unzippers_many[@]}"; do
  mkdir -p "$work/many/unzip-$tool"
  if [ "$tool" = floor ]; then
    ln "$work/many/floor"/*.raw "$work/many/unzip-$tool/"
  else
    ln "$work/many/tolvane"/*.zip "$work/many/unzip-$tool/"
  fi
done
unmany_floor() { cmd=("${pin_small[@]}" "$floor" inflate-many "$dir"/f????.raw); }
unmany_tolvane() { cmd=("${pin_small[@]}" "$tolvane" unzip "$dir"/f????.zip); }
unmany_before() { cmd=("${pin_small[@]}" "$before_build/app/tolvane" unzip "$dir"/f????.zip); }
unmany_infozip() { cmd=("${pin_small[@]}" unzip -q -o "$dir/*.zip" -d "$dir"); }
unmany_7z() { cmd=("${pin_small[@]}" 7z x -y -bd -bso0 -bsp0 "-o$dir" "$dir/*.zip"); }
declare -A unmany_times=() unmany_ratio=()
unmany_load=$(load_now)
for ((round = 0; round < many_rounds; round++)); do
  for tool in $(in_turn "$round" "${unzippers_many[@]}"); do
    dir=$work/many/unzip-$tool
    rm -f "$dir"/f????
    timed "unmany_$tool"
    unmany_times[$tool]+=" $elapsed"
  done
done
for tool in "${unzippers_many[@]}"; do
  dir=$work/many/unzip-$tool
  for file in "$work/many/src"/f*; do
    cmp -s "$file" "$dir/${file##*/}" || { echo "run.sh: $tool unzipped ${file##*/} wrongly" >&2; status=1; }
  done
done
# shellcheck disable=SC2086
unmany_floor_s=$(median ${unmany_times[floor]})
printf '\n== %d small archives in one call, unzipped (floor: their deflate data inflated)\n' "$many_count"
echo "   $many_rounds rounds on $(pinned_to), medians; load $unmany_load before, $(load_now) after"
printf '%-8s %9s %7s\n' tool "ms" "/floor"
for tool in "${unzippers_many[@]}"; do
  # shellcheck disable=SC2086
  s=$(median ${unmany_times[$tool]})
  unmany_ratio[$tool]=$(ratio "$s" "$unmany_floor_s")
  printf '%-8s %9s %7s\n' "$tool" "$(ms "$s")" "${unmany_ratio[$tool]}"
done

# --- peak memory against file size ---------------------------------------------------------
mkdir -p "$work/mem"
declare -A memory=()
for size in $((1 << 20)) "$big_bytes"; do
  dir=$work/mem
  name=m$size
  truncate -s "$size" "$dir/$name"
  timed zip_tolvane
  memory[zip $size]=$rss
  timed zip_default
  memory[zip-all $size]=$rss
  mv "$dir/$name" "$dir/$name.source"
  timed unzip_tolvane
  memory[unzip $size]=$rss
  cmp -s "$dir/$name" "$dir/$name.source" || { echo "run.sh: $name extracted wrongly" >&2; status=1; }
  rm -f "$dir/$name" "$dir/$name.source" "$dir/$name.zip"
done
printf '\n== peak memory of tolvane (KiB), 1 MiB file vs %d MiB file (zip -j 1; zip-all: the default on %d CPUs)\n' \
  $((big_bytes >> 20)) "$(nproc)"
for direction in zip zip-all unzip; do
  printf '%-6s %8s %8s\n' "$direction" "${memory[$direction $((1 << 20))]}" \
    "${memory[$direction $big_bytes]}"
done

# --- the dialog's start ------------------------------------------------------------------------
# From the spawn to the map of the window on a fresh X server, against the least Qt Widgets
# program that shows a dialog (bench/minimal_dialog.cpp).
dialog_ratio=
if command -v xvfb-run >/dev/null && [ -x "$build/bench/minimal_dialog" ]; then
  printf '\n== the dialog: spawn to the map of its window, %d runs, medians\n' $((runs * 4))
  printf '%-10s %9s %7s\n' program ms /minimal
  xvfb-run -a "$py" "$root/bench/dialog_map.py" $((runs * 4)) \
    "minimal=$build/bench/minimal_dialog" "tolvane=$tolvane" | tee "$work/dialog"
  dialog_ratio=$(awk '$1 == "tolvane" { print $3 }' "$work/dialog")
fi

# --- verdicts --------------------------------------------------------------------------------
verdict() { if awk "BEGIN { exit !($2) }"; then echo "met     $1"; else echo "MISSED  $1"; fi; }
echo
echo "== targets"
for input in "${large_inputs[@]}"; do
  [ "$input" = compressed ] && continue
  verdict "zip $input <= 1.02 x floor (${zip_ratio[$input tolvane]})" \
    "${zip_ratio[$input tolvane]} <= 1.02"
  for peer in "${peers[@]}"; do
    verdict "zip $input: $peer (${zip_ratio[$input $peer]}) not faster than tolvane beyond 2%" \
      "${zip_ratio[$input $peer]} * 1.02 >= ${zip_ratio[$input tolvane]}"
  done
done
# Unzip on every large input: at the large-buffer floor, level with bsdtar (which inflates like
# the floor), ahead of the other peers.
for input in "${large_inputs[@]}"; do
  ur=${unzip_ratio[$input tolvane]}
  verdict "unzip $input <= 1.03 x floor ($ur)" "$ur <= 1.03"
  [ -z "${unzip_ir_ratio[$input]:-}" ] ||
    verdict "unzip $input <= 1.01 x floor by instructions (${unzip_ir_ratio[$input]})" \
      "${unzip_ir_ratio[$input]} <= 1.01"
  [ -z "${bsdtar_ir_ratio[$input]:-}" ] ||
    verdict "unzip $input: fewer instructions than bsdtar (${unzip_ir_ratio[$input]} vs ${bsdtar_ir_ratio[$input]})" \
      "${unzip_ir_ratio[$input]} < ${bsdtar_ir_ratio[$input]}"
  for peer in "${peers[@]}"; do
    if [ "$peer" = bsdtar ]; then
      verdict "unzip $input no slower than bsdtar ($ur vs ${unzip_ratio[$input bsdtar]})" \
        "$ur <= ${unzip_ratio[$input bsdtar]}"
    else
      verdict "unzip $input faster than $peer ($ur vs ${unzip_ratio[$input $peer]})" \
        "$ur < ${unzip_ratio[$input $peer]}"
    fi
  done
done
for file in "${corpus_files[@]}"; do
  label=${file#"$corpus"/}
  for tool in tolvane default; do
    [ -z "${zip_ratio[$label infozip]:-}" ] ||
      verdict "zip $label ($tool) no slower than zip -9 (${zip_ratio[$label $tool]} vs ${zip_ratio[$label infozip]})" \
        "${zip_ratio[$label $tool]} <= ${zip_ratio[$label infozip]}"
  done
  verdict "unzip $label <= 1.03 x pieces floor (${pieces_ratio[$label tolvane]})" \
    "${pieces_ratio[$label tolvane]} <= 1.03"
  for peer in "${peers[@]}"; do
    [ "$peer" = bsdtar ] && continue
    verdict "unzip $label faster than $peer (${unzip_ratio[$label tolvane]} vs ${unzip_ratio[$label $peer]})" \
      "${unzip_ratio[$label tolvane]} < ${unzip_ratio[$label $peer]}"
  done
done
[ -z "$dialog_ratio" ] || verdict "dialog maps <= 1.1 x the minimal dialog ($dialog_ratio)" \
  "$dialog_ratio <= 1.1"
for key in "${!par_size_ratio[@]}"; do
  verdict "zip ${key%% *} -j ${key#* }: data within 0.5 % of the single stream's (${par_size_ratio[$key]})" \
    "${par_size_ratio[$key]} <= 1.005"
done
for key in "${!par_against_pigz[@]}"; do
  [ "${key#* }" != 1 ] || continue
  read -r t p <<<"${par_against_pigz[$key]}"
  verdict "zip ${key%% *} -j ${key#* }: as fast as pigz -9 -p ${key#* } ($t vs $p ms)" "$t <= $p"
done
verdict "$many_count small files <= 1.15 x floor ($many_ratio)" "$many_ratio <= 1.15"
verdict "$many_count small archives unzipped <= 1.5 x floor (${unmany_ratio[tolvane]})" \
  "${unmany_ratio[tolvane]} <= 1.5"
for peer in infozip 7z; do
  [ -n "${unmany_ratio[$peer]:-}" ] || continue
  verdict "$many_count small archives unzipped faster than $peer (${unmany_ratio[tolvane]} vs ${unmany_ratio[$peer]})" \
    "${unmany_ratio[tolvane]} < ${unmany_ratio[$peer]}"
done
for direction in zip unzip; do
  small=${memory[$direction $((1 << 20))]} big=${memory[$direction $big_bytes]}
  verdict "$direction peak memory flat within 1 MiB ($small vs $big KiB)" \
    "$big - $small <= 1024 && $small - $big <= 1024"
done
for direction in zip unzip; do
  small=${memory[$direction $((1 << 20))]} big=${memory[$direction $big_bytes]}
  verdict "$direction peak memory <= 6 MiB ($big KiB)" "$small <= 6144 && $big <= 6144"
done
# Every thread of the default zip adds its zlib stream, an input and three outputs (552 KiB
# allocated) to the one thread's memory; of the outputs only what the deflated data fills is
# touched, little on the zeros measured here.
all=${memory[zip-all $big_bytes]} one=${memory[zip $big_bytes]}
verdict "zip-all peak memory <= zip -j 1 + 512 KiB per further thread on $(nproc) CPUs ($all KiB)" \
  "$all <= $one + 512 * ($(nproc) - 1)"
exit $status
