#!/usr/bin/env bash
# The game's start-up against the platform's floor (bench_egl_floor: an EGL context, one clear),
# headless, every process pinned to the same two cores, medians of RUNS runs in one go:
#   menu  launch to the first menu frame          (copper-lark --frames 1)
#   map   the first menu frame to a fully loaded level map: the preloading of every texture,
#         sheet and animation, Play, and the map's first frame (the difference of two runs)
#   level Play on level 1's start dialog to the board's first frame: the wall-clock time of
#         the frames from the one that takes the tap to the first that shows the board
#         (--frame-times, a run of its own)
#   peaks the resident memory of a run that plays the level a while: the peak of the whole run,
#         and the peak while the level plays (the kernel's high-water mark is reset once the
#         board's first frame is drawn, see peak_after_marker.py); with the bytes of the
#         textures the level holds at its end by group (--texture-report)
# Usage: bench/game_startup.sh [BUILD_DIR] [RUNS]    (build/release and 15 by default)
# BEFORE=OTHER_BUILD_DIR runs another build in the same turns (for instance main's), and prints
# its column beside BUILD_DIR's. CORES picks the two cores (0,1 by default).
set -euo pipefail
build=${1:-build/release}
runs=${2:-15}
cores=${CORES:-0,1}
here=$(cd "$(dirname "$0")" && pwd)
builds=("$build")
[ -n "${BEFORE:-}" ] && builds=("$BEFORE" "$build")
floor="$build/bench/bench_egl_floor"
for dir in "${builds[@]}"; do
  [ -x "$dir/app/copper-lark" ] || { echo "game_startup: build $dir/app/copper-lark first (tools/build.sh release)" >&2; exit 2; }
done
[ -x "$floor" ] || { echo "game_startup: build $floor first (tools/build.sh release)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Headless runs are deterministic: the preloading ends by frame 30, Play is tapped there, and
# the map is drawn two frames later.
printf '30 began 405 336\n31 ended 405 336\n' > "$work/play.txt"
# Then level 1's button at frame 60, Play on its start dialog at frame 100: the tap ends before
# frame 101, which starts the level, and frame 102 is the first to show the board. A few swaps
# follow, so that the level's pieces move, match and fall while the memory is watched.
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
# Peak resident memory (kB) of one run, with a fresh player record.
peak_kb() {
  rm -rf "$work/data"
  XDG_DATA_HOME="$work/data" /usr/bin/time -f '%M' -o "$work/peak" taskset -c "$cores" "$@" >/dev/null 2>&1
  cat "$work/peak"
}
# "WHOLE LEVEL" peaks (kB) of the level run of build $1, with a fresh player record.
level_peaks_kb() {
  rm -rf "$work/data"
  local before after
  read -r before after < <(XDG_DATA_HOME="$work/data" python3 "$here/peak_after_marker.py" "$work/board.png" -- \
    taskset -c "$cores" "$1/app/copper-lark" --headless --frames 600 --touches "$work/level.txt" \
    --shot "$level_board:$work/board.png" --texture-report "$work/textures-$2")
  [ -n "$after" ] || { echo "game_startup: the level run of $1 failed" >&2; exit 1; }
  echo $(( before > after ? before : after )) "$after"
}
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# The programs take turns, so that a change in the machine's load touches all of them; two builds
# swap places every turn, so that neither always runs right after the floor.
declare -A samples
for turn in $(seq "$runs"); do
  samples[floor]+=" $(run_us "$floor")"
  samples[floor_peak]+=" $(peak_kb "$floor")"
  order=("${!builds[@]}")
  if [ $((turn % 2)) -eq 0 ]; then mapfile -t order < <(printf '%s\n' "${order[@]}" | sort -rn); fi
  for i in "${order[@]}"; do
    program="${builds[$i]}/app/copper-lark"
    samples[menu$i]+=" $(run_us "$program" --headless --frames 1)"
    samples[map$i]+=" $(run_us "$program" --headless --frames 33 --touches "$work/play.txt")"
    rm -rf "$work/data"
    XDG_DATA_HOME="$work/data" taskset -c "$cores" "$program" --headless --frames $((level_board + 1)) \
      --touches "$work/level.txt" --frame-times "$work/times" >/dev/null 2>&1
    samples[level$i]+=" $(awk -v a="$level_first" -v b="$level_board" 'NR > a && NR <= b + 1 {s += $2} END {print s}' "$work/times")"
    level_peaks_kb "${builds[$i]}" "$i" > "$work/pair"
    read -r whole level < "$work/pair"
    samples[whole_peak$i]+=" $whole"
    samples[level_peak$i]+=" $level"
  done
done
# shellcheck disable=SC2086  # the samples are space-separated numbers
{
  floor_us=$(median ${samples[floor]})
  floor_kb=$(median ${samples[floor_peak]})
  echo "median of $runs runs on cores $cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
  printf '%-34s' ""; for dir in "${builds[@]}"; do printf '%26s' "$(basename "$(cd "$dir/.." && pwd)")/$(basename "$dir")"; done; echo
  printf '%-34s%14.1f ms\n' "bench_egl_floor" "$(echo "$floor_us" | awk '{print $1 / 1000}')"
  row() {  # label, kind (ms|mb), then one value per build
    local label=$1 kind=$2; shift 2
    printf '%-34s' "$label"
    for v in "$@"; do
      if [ "$kind" = ms ]; then awk -v v="$v" -v f="$floor_us" 'BEGIN {printf "%11.1f ms %5.2f x floor", v / 1000, v / f}'
      elif [ "$kind" = ms_plain ]; then awk -v v="$v" 'BEGIN {printf "%11.1f ms              ", v / 1000}'
      else awk -v v="$v" -v f="$floor_kb" 'BEGIN {printf "%11.1f MB %5.2f x floor", v / 1024, v / f}'; fi
    done
    echo
  }
  menus=() maps=() levels=() wholes=() level_peaks=()
  for i in "${!builds[@]}"; do
    m=$(median ${samples[menu$i]}); p=$(median ${samples[map$i]})
    menus+=("$m"); maps+=("$((p - m))"); levels+=("$(median ${samples[level$i]})")
    wholes+=("$(median ${samples[whole_peak$i]})"); level_peaks+=("$(median ${samples[level_peak$i]})")
  done
  row "launch to first menu frame" ms "${menus[@]}"
  row "first menu frame to loaded map" ms "${maps[@]}"
  row "start dialog Play to board" ms_plain "${levels[@]}"
  printf '%-34s%11.1f MB\n' "peak RSS: bench_egl_floor" "$(echo "$floor_kb" | awk '{print $1 / 1024}')"
  row "peak RSS: the whole run" mb "${wholes[@]}"
  row "peak RSS: while the level plays" mb "${level_peaks[@]}"
}
# The textures each build's level holds at the end of its last run, by group: a texture given
# back while it is not shown (GL name 0) holds no memory.
for i in "${!builds[@]}"; do
  echo "${builds[$i]}:"
  awk '/^"/ {
    name = $1; gsub(/"/, "", name)
    id = $3; sub(/id=/, "", id)
    kb = $(NF - 1)
    group = name ~ /\.jpg$/ ? "photographs (JPEG)" : name ~ /(\.png|\.pvr\.ccz)$/ ? "pictures with alpha" : "other"
    if (id == 0) group = "given back (not shown)"
    bytes[group] += kb; count[group]++
    if (id != 0) total += kb
  } END {
    printf "  textures held by GL at the end of the level run: %.1f MB\n", total / 1024
    for (g in bytes) printf "    %-28s %3d textures %8.1f MB\n", g, count[g], bytes[g] / 1024
  }' "$work/textures-$i"
done
