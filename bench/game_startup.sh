#!/usr/bin/env bash
# The game's start-up against the platform's floor (bench_egl_floor: an EGL context, one clear),
# headless, every process pinned to the same two cores, medians of RUNS runs in one go:
#   menu  launch to the first menu frame          (copper-lark --frames 1)
#   map   the first menu frame to a fully loaded level map: the preloading of every texture,
#         sheet and animation, Play, and the map's first frame (the difference of two runs)
#   level Play on level 1's start dialog to the board's first frame: the wall-clock time of
#         the frames from the one that takes the tap to the first that shows the board
#         (--frame-times), and the peak resident memory of a run that plays the level a while,
#         with the bytes of the textures it holds at its end by group (--texture-report)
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
# Then level 1's button at frame 60, Play on its start dialog at frame 100: the tap ends before
# frame 101, which starts the level, and frame 102 is the first to show the board. A few swaps
# follow, so that the level's pieces move, match and fall before the peak memory is read.
{ cat "$work/play.txt"
  printf '60 began 405 912\n61 ended 405 912\n100 began 329 352\n101 ended 329 352\n'
  for f in 200 260 320 380 440 500; do
    printf '%d began 320 600\n%d moved 392 600\n%d ended 392 600\n' "$f" $((f + 1)) $((f + 2))
    printf '%d began 250 500\n%d moved 250 572\n%d ended 250 572\n' $((f + 30)) $((f + 31)) $((f + 32))
  done
} > "$work/level.txt"
level_first=101 level_board=102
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
floor_runs=() menu_runs=() map_runs=() level_runs=() level_peaks=() floor_peaks=()
for _ in $(seq "$runs"); do
  floor_runs+=("$(run_us "$floor")")
  menu_runs+=("$(run_us "$program" --headless --frames 1)")
  map_runs+=("$(run_us "$program" --headless --frames 33 --touches "$work/play.txt")")
done
# Peak resident memory (kB) of one run, with a fresh player record.
peak_kb() {
  rm -rf "$work/data"
  XDG_DATA_HOME="$work/data" /usr/bin/time -f '%M' -o "$work/peak" taskset -c "$cores" "$@" >/dev/null 2>&1
  cat "$work/peak"
}
for _ in $(seq "$runs"); do
  floor_peaks+=("$(peak_kb "$floor")")
  level_peaks+=("$(peak_kb "$program" --headless --frames 600 --touches "$work/level.txt" --frame-times "$work/times" \
    --texture-report "$work/textures")")
  level_runs+=("$(awk -v a="$level_first" -v b="$level_board" 'NR > a && NR <= b + 1 {s += $2} END {print s}' "$work/times")")
done
median_ms() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)] / 1000}'; }
floor_ms=$(median_ms "${floor_runs[@]}")
menu_ms=$(median_ms "${menu_runs[@]}")
map_ms=$(median_ms "${map_runs[@]}")
level_ms=$(median_ms "${level_runs[@]}")
floor_peak=$(median_ms "${floor_peaks[@]}")
level_peak=$(median_ms "${level_peaks[@]}")
awk -v f="$floor_ms" -v m="$menu_ms" -v p="$map_ms" -v l="$level_ms" -v fp="$floor_peak" -v lp="$level_peak" -v r="$runs" 'BEGIN {
  printf "median of %d runs on cores 0,1\n", r
  printf "bench_egl_floor                  %8.1f ms\n", f
  printf "launch to first menu frame       %8.1f ms  %5.2f x floor\n", m, m / f
  printf "first menu frame to loaded map   %8.1f ms  %5.2f x floor\n", p - m, (p - m) / f
  printf "start dialog Play to board       %8.1f ms\n", l
  printf "peak RSS: bench_egl_floor        %8.1f MB\n", fp * 1000 / 1024
  printf "peak RSS: a level played         %8.1f MB\n", lp * 1000 / 1024
}'
# The textures the level holds at the end of the last run, by group: a texture given back while it
# is not shown (GL name 0) holds no memory.
awk '/^"/ {
  name = $1; gsub(/"/, "", name)
  id = $3; sub(/id=/, "", id)
  kb = $(NF - 1)
  group = name ~ /\.jpg$/ ? "photographs (JPEG)" : name ~ /(\.png|\.pvr\.ccz)$/ ? "pictures with alpha" : "other"
  if (id == 0) group = "given back (not shown)"
  bytes[group] += kb; count[group]++
  if (id != 0) total += kb
} END {
  printf "textures held by GL at the end of the level run: %.1f MB\n", total / 1024
  for (g in bytes) printf "  %-28s %3d textures %8.1f MB\n", g, count[g], bytes[g] / 1024
}' "$work/textures"
