#!/usr/bin/env bash
# Configures and builds one of the project's build trees.
#   tools/build.sh test     clang, ASan+UBSan, tests and fuzz targets   -> build/test
#   tools/build.sh release  optimised game build                       -> build/release
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-test}
# COPPER_BUILD_DIR picks another tree (each developer working in parallel uses their own).
dir=${COPPER_BUILD_DIR:-build/$kind}
shift || true
# Further arguments are passed to the build (for instance: --target base_tests).
case "$kind" in
  test)
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g" \
      -DCOPPER_SANITIZE=ON -DCOPPER_FUZZ=ON -DCOPPER_TESTS=ON -DCOPPER_BENCH=OFF >/dev/null
    cmake --build "$dir" "$@"
    ;;
  release)
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCOPPER_TESTS=OFF -DCOPPER_BENCH=ON >/dev/null
    cmake --build "$dir" "$@"
    ;;
  *) echo "usage: $0 [test|release]" >&2; exit 2 ;;
esac
