#!/usr/bin/env bash
# The engine's moving sprites against their raw-GL floor and two peer libraries, in one run:
#   raw-gl            bench_raw_sprites (EGL and GLES only: one array, one upload, one draw)
#   engine-sprites    bench_peer_sprites N FRAMES nearest sprites (Sprite nodes under the scene)
#   engine-batch      bench_peer_sprites N FRAMES nearest batch (under one SpriteBatchNode)
#   engine-before-*   the same two from another build, when ENGINE_BEFORE names its
#                     bench_peer_sprites (to set a change beside its starting point)
#   sdl2 / sfml-va / sfml-sprites   the peer programs of PEERS_DIR (built here with the Debian
#                     packages libsdl2-dev and libsfml-dev; they draw on a virtual X display)
# Every program is pinned to the same cores and they take turns, ROUNDS times over every N, so
# that a change in the machine's load touches all of them. Each run prints the median frame of
# FRAMES frames; the table gives per N and program the median of those over the rounds and its
# ratio to raw-gl (the median over the rounds of the ratio within each round).
# Usage: bench/peer_sprites.sh PEERS_DIR [BUILD_DIR] [ROUNDS] [FRAMES] [CORES]
#        (build/release, 5 rounds, 100 frames and cores 4,5 by default; N from SPRITE_COUNTS,
#        "1 1000 10000 30000" by default)
set -euo pipefail
peers=${1:?usage: peer_sprites.sh PEERS_DIR [BUILD_DIR] [ROUNDS] [FRAMES] [CORES]}
build=${2:-build/release}
rounds=${3:-5}
frames=${4:-100}
cores=${5:-4,5}
counts=${SPRITE_COUNTS:-1 1000 10000 30000}
raw="$build/bench/bench_raw_sprites"
engine="$build/bench/bench_peer_sprites"
for needed in "$raw" "$engine"; do
  [ -x "$needed" ] || { echo "peer_sprites: build $needed first (tools/build.sh release)" >&2; exit 2; }
done
[ -f "$peers/common.h" ] || { echo "peer_sprites: no peer programs in $peers" >&2; exit 2; }
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

programs=(raw-gl engine-sprites engine-batch)
before=${ENGINE_BEFORE:-}
if [ -n "$before" ]; then
  [ -x "$before" ] || { echo "peer_sprites: ENGINE_BEFORE=$before is no program" >&2; exit 2; }
  programs+=(engine-before-sprites engine-before-batch)
fi
if command -v sdl2-config >/dev/null && pkg-config --exists sfml-graphics 2>/dev/null && command -v Xvfb >/dev/null; then
  g++ -O2 -std=c++17 "$peers/sdl2_bunny.cpp" -o "$work/sdl2_bunny" $(sdl2-config --cflags --libs) -lGLESv2
  g++ -O2 -std=c++17 "$peers/sfml_bunny.cpp" -o "$work/sfml_bunny" -lsfml-graphics -lsfml-window -lsfml-system -lGL
  # A display of our own: the first free number from 90 on.
  display=90
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 1280x1280x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
  programs+=(sdl2 sfml-va sfml-sprites)
else
  echo "peer_sprites: libsdl2-dev, libsfml-dev or xvfb missing (tools/setup.sh); peers left out" >&2
fi

# The median frame (ms) of one run of program $1 with N sprites.
run() {
  local line
  case "$1" in
    raw-gl) line=$(taskset -c "$cores" "$raw" "$2" "$frames") ;;
    engine-sprites) line=$(taskset -c "$cores" "$engine" "$2" "$frames" nearest sprites) ;;
    engine-batch) line=$(taskset -c "$cores" "$engine" "$2" "$frames" nearest batch) ;;
    engine-before-sprites) line=$(taskset -c "$cores" "$before" "$2" "$frames" nearest sprites) ;;
    engine-before-batch) line=$(taskset -c "$cores" "$before" "$2" "$frames" nearest batch) ;;
    sdl2) line=$(DISPLAY=":$display" taskset -c "$cores" "$work/sdl2_bunny" "$2" "$frames" opengles2) ;;
    sfml-va) line=$(DISPLAY=":$display" taskset -c "$cores" "$work/sfml_bunny" "$2" "$frames" va) ;;
    sfml-sprites) line=$(DISPLAY=":$display" taskset -c "$cores" "$work/sfml_bunny" "$2" "$frames") ;;
  esac
  echo "$line" | sed -n 's/.*median_ms=\([0-9.]*\).*/\1/p'
}

for round in $(seq "$rounds"); do
  for n in $counts; do
    for p in "${programs[@]}"; do echo "$round $n $p $(run "$p" "$n")" >> "$work/times"; done
  done
done

python3 - "$work/times" "${programs[@]}" <<'EOF'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
programs = sys.argv[2:]
times = {}
for round_, n, p, ms in rows:
    times.setdefault((int(n), p), {})[round_] = float(ms)
counts = sorted({n for n, _ in times})
print("%-8s" % "n" + "".join("%22s" % p for p in programs))
for n in counts:
    raw = times[(n, "raw-gl")]
    cells = []
    for p in programs:
        t = times[(n, p)]
        ratio = statistics.median(t[r] / raw[r] for r in t if r in raw)
        cells.append("%12.3f ms %5.2fx" % (statistics.median(t.values()), ratio))
    print("%-8d" % n + "".join("%22s" % c for c in cells))
EOF
