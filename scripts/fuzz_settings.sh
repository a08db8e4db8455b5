# What the fuzz scripts share, sourced by build-fuzz.sh, fuzz-check.sh and fuzz.sh: the
# libFuzzer targets, and the sanitizers' options under which each of them runs (any report
# ends the run).
# shellcheck shell=bash
# shellcheck disable=SC2034  # used by the scripts that source this file
fuzz_targets=(reader_fuzz round_trip_fuzz)
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
