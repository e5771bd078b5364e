#!/usr/bin/env bash
# Sets up the machine, checks the includes against the layer table, builds the sanitizer build
# and runs every test, then a short smoke run of every fuzz target beside a two-minute soak of
# the game.
# Exit status is non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
python3 tools/check_layers.py
bash tools/build.sh test
jobs=$(nproc)
ctest --test-dir build/test --output-on-failure -j "$jobs" --timeout 300
# The fuzz smoke and the soak are both bounded by the clock, not by work: they run side by side,
# the soak's report printed after the fuzz targets'.
soak_log=$(mktemp)
trap 'rm -f "$soak_log"' EXIT
bash tools/soak-smoke.sh build/test 120 >"$soak_log" 2>&1 &
soak_pid=$!
fuzz_status=0
bash tools/fuzz-smoke.sh build/test || fuzz_status=$?
soak_status=0
wait "$soak_pid" || soak_status=$?
cat "$soak_log"
[ "$fuzz_status" -eq 0 ] && [ "$soak_status" -eq 0 ]
