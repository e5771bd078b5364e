#!/usr/bin/env bash
# Installs every Debian package the project builds, runs and tests with.
# Idempotent; run as root (or through sudo). Asks no questions.
set -euo pipefail

packages=(
  # toolchain, test harness and the layer check (Python)
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev lld
  libgtest-dev libgmock-dev libbenchmark-dev python3
  # images and compression
  libpng-dev libjpeg-dev libtiff-dev libwebp-dev zlib1g-dev libminizip-dev
  # text and fonts
  libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-dejavu-extra fonts-wqy-microhei
  # drawing the resource set
  libcairo2-dev
  # data formats
  libtinyxml2-dev rapidjson-dev libflatbuffers-dev flatbuffers-compiler
  libtinyobjloader-dev libxxhash-dev uthash-dev
  # 3D helpers
  librecast-dev libbullet-dev
  # GL through Mesa: EGL, GLES2, software rasteriser, GLFW windows
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libglfw3-dev
  # a virtual X display with a window manager, to try the windowed program on a machine
  # without a screen; the windowed-play test drives it with real input events (xdotool),
  # reads the root window's properties (xprop) and takes pictures of the window (xwd)
  xvfb xauth openbox xdotool x11-utils x11-apps
  # the desktop's URL opener, which Application::openURL starts
  xdg-utils
  # audio and network
  libopenal-dev libsndfile1-dev libcurl4-openssl-dev
  # video decoding (the video player) and encoding (its tests' clips)
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  # web pages (the web view) drawn off screen into shared memory
  libwpewebkit-1.1-dev libwpebackend-fdo-1.0-dev libwpe-1.0-dev libwayland-dev
  # the network tests make certificates and run an HTTPS server on 127.0.0.1
  openssl python3
  # the peer libraries bench/peer_sprites.sh builds their sprite programs with
  libsdl2-dev libsfml-dev
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
