#!/usr/bin/env bash
# Builds what the benchmarks need and runs them (bench/bench.py). Ends with
# one table: each figure a ratio against a baseline measured in the same run
# on the same machine, its goal, the median of the runs with their minimum
# and maximum, met or missed (bench/README.md tells how to read it).
#
# Usage: bench/run.sh [WHAT...] [--json] [--smoke]
#   WHAT     xml, downloads, memory, updater, balloon, pass, footprint, or
#            all (the default); fleet prints the update server's cost of a
#            client instead (not part of all)
#   --json   one JSON object per figure and line instead of the table
#   --smoke  each benchmark once with tiny sizes (what the test command does)
#
# Only the table (or the JSON) goes to standard output; the builds, the
# progress and each benchmark's details go to standard error. Exit status 0
# when every figure was measured and met its goal.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${CLIENT_BUILD_DIR:-$root/build}

options=()
what=()
for argument in "$@"; do
  case "$argument" in
    --json|--smoke) options+=("$argument") ;;
    xml|downloads|memory|updater|balloon|pass|footprint|fleet|all) what+=("$argument") ;;
    *) echo "usage: $0 [xml|downloads|memory|updater|balloon|pass|footprint|fleet|all]... [--json] [--smoke]" >&2
       exit 2 ;;
  esac
done
((${#what[@]})) || what=(all)
wants() {  # NAME: whether the run includes that benchmark
  local one
  for one in "${what[@]}"; do [[ "$one" == "$1" || ("$one" == all && "$1" != fleet) ]] && return 0; done
  return 1
}

exec 3>&1 1>&2  # standard output is the table's alone

"$root/scripts/install-deps.sh"

if wants xml; then
  if [[ " ${options[*]-} " == *" --smoke "* ]]; then
    CLIENT_BUILD_DIR="$build" "$root/scripts/build.sh" --native-only
  else
    cmake -S "$root" -B "$build/bench" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCLIENT_BENCH=ON >/dev/null
    cmake --build "$build/bench" --parallel "$(nproc)"
  fi
fi
for name in downloads memory updater balloon pass footprint fleet; do
  if wants "$name"; then
    CLIENT_BUILD_DIR="$build" "$root/scripts/build.sh" --windows-only
    break
  fi
done

python3 "$root/bench/bench.py" --build "$build" "${options[@]}" "${what[@]}" >&3
