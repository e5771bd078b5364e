#!/usr/bin/env bash
# Sets up the machine, checks the includes against the layer table, builds the sanitizer build
# and runs every test, a short smoke run of every fuzz target and a two-minute soak of the game.
# Exit status is non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
python3 tools/check_layers.py
bash tools/build.sh test
jobs=$(nproc)
ctest --test-dir build/test --output-on-failure -j "$jobs" --timeout 300
bash tools/fuzz-smoke.sh build/test
bash tools/soak-smoke.sh build/test 120
