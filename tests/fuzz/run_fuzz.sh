#!/usr/bin/env bash
# Runs libFuzzer targets one after the other, each for a set time on a
# scratch copy of its seed corpus (tests/fuzz/corpus/<name>/), and prints per
# target the executions, executions per second, crashes and corpus size from
# libFuzzer's final statistics. Exits non-zero when any target crashed.
#
# Usage: tests/fuzz/run_fuzz.sh [--seconds N | N] [--no-build] [--logs DIR] [TARGET...]
#   N         seconds per target (default 600)
#   TARGET    a target's name, with or without "_fuzzer" (default: every
#             target of the fuzz build)
#   --logs    where each target's log (<name>.log) and crashing inputs
#             (<name>-crash-*) go (default: a new temporary folder)
#   --no-build  use the fuzz build as it is (otherwise scripts/build.sh
#             --fuzz-only first; needs clang)
#
# A crashing input is reported with its path; once the fault is mended, it
# belongs in the target's seed corpus.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${CLIENT_BUILD_DIR:-$root/build}
seconds=600
do_build=1
logs=
targets=()

while [[ $# -gt 0 ]]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --seconds=*) seconds=${1#--seconds=}; shift ;;
    --no-build) do_build=0; shift ;;
    --logs) logs=$2; shift 2 ;;
    --logs=*) logs=${1#--logs=}; shift ;;
    -h|--help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "unknown option: $1" >&2; exit 2 ;;
    *)
      if [[ "$1" =~ ^[0-9]+$ ]]; then seconds=$1; else targets+=("${1%_fuzzer}"); fi
      shift ;;
  esac
done
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [[ "$seconds" -eq 0 ]]; then
  echo "seconds must be a positive number: $seconds" >&2
  exit 2
fi

if [[ $do_build -eq 1 ]]; then
  "$root/scripts/build.sh" --fuzz-only
fi
bin=$build/fuzz/bin
if [[ ${#targets[@]} -eq 0 ]]; then
  for fuzzer in "$bin"/*_fuzzer; do
    [[ -x "$fuzzer" ]] && targets+=("$(basename "$fuzzer" _fuzzer)")
  done
fi
if [[ ${#targets[@]} -eq 0 ]]; then
  echo "no fuzz targets in $bin (scripts/build.sh --fuzz-only makes them)" >&2
  exit 1
fi
for target in "${targets[@]}"; do
  if [[ ! -x "$bin/${target}_fuzzer" ]]; then
    echo "no such fuzz target: $bin/${target}_fuzzer" >&2
    exit 2
  fi
done

logs=${logs:-$(mktemp -d "${TMPDIR:-/tmp}/client-fuzz.XXXXXX")}
mkdir -p "$logs"
logs=$(cd "$logs" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The value of libFuzzer's final "stat::<name>: <value>" line.
stat() { awk -v key="stat::$2:" '$1 == key { value = $2 } END { print value }' "$1"; }
# A run that crashed prints no final statistics: its last status line
# ("#<executions> <event> ... exec/s: <speed> ...") tells how far it came.
last_status() {
  awk -v field="$2" '/^#[0-9]+\t/ || /^#[0-9]+ / {
      runs = substr($1, 2)
      for (i = 2; i < NF; ++i) if ($i == "exec/s:") speed = $(i + 1)
    } END { print field == "runs" ? runs : speed }' "$1"
}

echo "fuzzing ${#targets[@]} target(s) for $seconds s each; logs in $logs"
failed=0
for target in "${targets[@]}"; do
  fuzzer=$bin/${target}_fuzzer
  corpus=$scratch/$target
  mkdir -p "$corpus"
  seeds=0
  if [[ -d "$root/tests/fuzz/corpus/$target" ]]; then
    cp -r "$root/tests/fuzz/corpus/$target/." "$corpus/"
    seeds=$(find "$corpus" -type f | wc -l)
  fi
  log=$logs/$target.log
  rm -f "$logs/$target"-{crash,leak,timeout,oom}-*
  status=0
  "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -timeout=25 \
    -artifact_prefix="$logs/$target-" "$corpus" </dev/null >"$log" 2>&1 || status=$?

  runs=$(stat "$log" number_of_executed_units)
  speed=$(stat "$log" average_exec_per_sec)
  [[ -n "$runs" ]] || runs=$(last_status "$log" runs)
  [[ -n "$speed" ]] || speed=$(last_status "$log" speed)
  inputs=$(find "$corpus" -type f | wc -l)
  artifacts=()
  for artifact in "$logs/$target"-{crash,leak,timeout,oom}-*; do
    [[ -e "$artifact" ]] && artifacts+=("$artifact")
  done
  crashes=${#artifacts[@]}
  if [[ $status -ne 0 && $crashes -eq 0 ]]; then crashes=1; fi
  printf '%s_fuzzer: %s executions, %s exec/s, %d crash(es), corpus %d inputs (%d seeds)\n' \
    "$target" "${runs:-?}" "${speed:-?}" "$crashes" "$inputs" "$seeds"
  if [[ $crashes -gt 0 ]]; then
    failed=1
    for artifact in "${artifacts[@]}"; do echo "  input: $artifact"; done
    grep -m1 -E 'ERROR: |invariant broken|SUMMARY: ' "$log" | sed 's/^/  /' || true
    echo "  log: $log"
  fi
done
exit $failed
