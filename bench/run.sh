#!/usr/bin/env bash
# Builds and runs the benchmarks and prints their figures (bench/README.md
# tells how to read them). Not part of scripts/test.sh.
#
#   xml         the client's XML reader against pugixml, native, optimised
#               (-O2, no sanitizers), built into $CLIENT_BUILD_DIR/bench
#   downloader  VORNADownloaderWeb.exe under Wine: wall time and peak memory,
#               with the Windows programs of $CLIENT_BUILD_DIR/win
#   updater     VORNAUpdater's program idling without a monitor under Wine:
#               CPU time per poll and private bytes over 10,000 polls
#   balloon     VORNABalloon.exe under Wine: from its start to its window
#               visible, first painted and fully faded in
#   pass        a whole apply pass of 20 modules under Wine, as the monitor
#               sees it, against the setups' own run times
#
# Usage: bench/run.sh [xml|downloader|updater|balloon|pass|all]   (default all)
# BENCH_XML_MIB and BENCH_XML_RUNS set the document size (default 32 MiB)
# and the number of runs per reader (default 15); BENCH_UPDATER_POLLS the
# number of polls the updater is measured over (default 10000).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${CLIENT_BUILD_DIR:-$root/build}

what=${1:-all}
case "$what" in
  xml|downloader|updater|balloon|pass|all) ;;
  *) echo "usage: $0 [xml|downloader|updater|balloon|pass|all]" >&2; exit 2 ;;
esac

"$root/scripts/install-deps.sh"

if [[ "$what" == xml || "$what" == all ]]; then
  cmake -S "$root" -B "$build/bench" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCLIENT_BENCH=ON >/dev/null
  cmake --build "$build/bench" --parallel "$(nproc)"
  echo "== XML reader: client against pugixml"
  "$build/bench/bin/xml_reader_bench" "${BENCH_XML_MIB:-32}" "${BENCH_XML_RUNS:-15}"
fi

# The benchmarks under Wine: the Windows build once, then each script.
windows_built=
wine_bench() {  # NAME TITLE SCRIPT
  [[ "$what" == "$1" || "$what" == all ]] || return 0
  if [[ -z "$windows_built" ]]; then
    CLIENT_BUILD_DIR="$build" "$root/scripts/build.sh" --windows-only
    windows_built=1
  fi
  echo "== $2"
  python3 "$root/bench/$3" --build "$build"
}

wine_bench downloader "VORNADownloaderWeb.exe under Wine" downloader_web_runs.py
wine_bench updater "VORNAUpdater idling under Wine" updater_idle.py
wine_bench balloon "VORNABalloon.exe start-up under Wine" balloon_start.py
wine_bench pass "A whole apply pass under Wine" whole_pass.py
