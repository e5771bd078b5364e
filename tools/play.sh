#!/usr/bin/env bash
# Sets up the machine, builds the game and runs it: in a window when a display exists (sized to
# the screen; the left mouse button is the finger, Escape the back key, closing the window saves
# and quits), otherwise headless. Extra arguments go to the program; try --help.
# Run headless with no arguments, it draws a few seconds of frames and writes the last one
# to copper-lark.png, so there is something to look at.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh release
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  set -- --frames 180 --screenshot "$PWD/copper-lark.png"
fi
exec build/release/app/copper-lark "$@"
