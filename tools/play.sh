#!/usr/bin/env bash
# Sets up the machine, builds the game and runs it (windowed when a display exists).
# Extra arguments go to the program; try --help.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh release
exec build/release/app/copper-lark "$@"
