#!/usr/bin/env bash
# A short soak of the game in a build tree: copper-soak drives the game headless with random
# touches for SECONDS (kills at random moments and record checks included). In the sanitizer
# tree every memory fault met on the way ends the run as a crash; its memory figures are the
# sanitizer's, so the bounds here are loose (the release tree's are in the README).
# Usage: tools/soak-smoke.sh [BUILD_DIR] [SECONDS]    (build/test and 120 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/test}
seconds=${2:-120}
soak="$build/tools/soak/copper-soak"
[ -x "$soak" ] || { echo "soak-smoke: build $soak first" >&2; exit 2; }
export ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0:quarantine_size_mb=32
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$PWD/tests/sanitizer/ubsan.supp
exec "$soak" --seconds "$seconds" --kills 6 --warm-up 30 --max-rss-mb 1024 --max-growth-pct 50
