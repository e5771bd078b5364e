#!/usr/bin/env bash
# The game's start-up against the platform's floor (bench_egl_floor: an EGL context, one clear),
# headless, every process pinned to the same two cores, medians of RUNS runs in one go:
#   menu  launch to the first menu frame          (copper-lark --frames 1)
#   map   the first menu frame to a fully loaded level map: the preloading of every texture,
#         sheet and animation, Play, and the map's first frame (the difference of two runs)
# Usage: bench/game_startup.sh [BUILD_DIR] [RUNS]    (build/release and 15 by default)
set -euo pipefail
build=${1:-build/release}
runs=${2:-15}
cores=0,1
program="$build/app/copper-lark"
floor="$build/bench/bench_egl_floor"
for needed in "$program" "$floor"; do
  [ -x "$needed" ] || { echo "game_startup: build $needed first (tools/build.sh release)" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Headless runs are deterministic: the preloading ends by frame 30, Play is tapped there, and
# the map is drawn two frames later.
printf '30 began 405 336\n31 ended 405 336\n' > "$work/play.txt"
export ALSOFT_DRIVERS=null  # no sound device: the same silent start-up on every machine

# Wall time of one run in microseconds, with a fresh player record.
run_us() {
  rm -rf "$work/data"
  local start end
  start=$(date +%s%N)
  XDG_DATA_HOME="$work/data" taskset -c "$cores" "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(( (end - start) / 1000 ))
}

# The three programs take turns, so that a change in the machine's load touches all of them.
floor_runs=() menu_runs=() map_runs=()
for _ in $(seq "$runs"); do
  floor_runs+=("$(run_us "$floor")")
  menu_runs+=("$(run_us "$program" --headless --frames 1)")
  map_runs+=("$(run_us "$program" --headless --frames 33 --touches "$work/play.txt")")
done
median_ms() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)] / 1000}'; }
floor_ms=$(median_ms "${floor_runs[@]}")
menu_ms=$(median_ms "${menu_runs[@]}")
map_ms=$(median_ms "${map_runs[@]}")
awk -v f="$floor_ms" -v m="$menu_ms" -v p="$map_ms" -v r="$runs" 'BEGIN {
  printf "median of %d runs on cores 0,1\n", r
  printf "bench_egl_floor                  %8.1f ms\n", f
  printf "launch to first menu frame       %8.1f ms  %5.2f x floor\n", m, m / f
  printf "first menu frame to loaded map   %8.1f ms  %5.2f x floor\n", p - m, (p - m) / f
}'
