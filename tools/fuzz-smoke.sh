#!/usr/bin/env bash
# Runs every fuzz target of a build tree for a few seconds over its seed corpus, so that the
# targets keep building and keep running. Usage: tools/fuzz-smoke.sh BUILD_DIR [SECONDS]
#
# Inputs that a target finds crashing, leaking, slow or too large are written to a temporary
# folder, never into the checkout; it is removed at the end unless a target failed, in which case
# its path is printed so the inputs can be replayed (`<target> <file>`).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/test}
seconds=${2:-5}
# See tests/CMakeLists.txt for why the __tls_get_addr hook is off.
export ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$PWD/tests/sanitizer/ubsan.supp
scratch=$(mktemp -d)
artefacts=$(mktemp -d "${TMPDIR:-/tmp}/fuzz-artefacts.XXXXXX")
passed=0
failed=0
finish() {
  rm -rf "$scratch"
  if [ "$failed" -eq 0 ]; then
    rm -rf "$artefacts"
  else
    echo "fuzz smoke: the failing inputs are in $artefacts"
  fi
}
trap finish EXIT
# The targets run side by side, one a core (each is single-threaded and gets its full time), and
# are reported in name order.
jobs=${FUZZ_SMOKE_JOBS:-$(nproc)}
names=()
running=0
for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  names+=("$name")
  corpus=fuzz/corpus/${name#fuzz_}
  work=$scratch/$name
  mkdir "$work"
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  (
    if "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
         -artifact_prefix="$artefacts/$name-" "$work" >"$work.log" 2>&1; then
      echo passed >"$work.result"
    else
      echo failed >"$work.result"
    fi
  ) &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
# A mistyped build folder, or one built without fuzzing, would otherwise pass having run nothing.
if [ "${#names[@]}" -eq 0 ]; then
  echo "fuzz-smoke: no fuzz targets in $build/fuzz (tools/build.sh test builds them)" >&2
  exit 2
fi
wait
for name in "${names[@]}"; do
  work=$scratch/$name
  if [ "$(cat "$work.result" 2>/dev/null)" = passed ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "fuzz target $name failed:"; tail -n 40 "$work.log"
  fi
done
echo "fuzz smoke: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
