#!/usr/bin/env bash
# Checks the game-cipher program's round trips (its handling of bad input and output is checked
# by tests/tools/GameCipherToolTest.cpp).
# Usage: check.sh PATH_TO_GAME_CIPHER
set -u
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

printf '{"tileMap": [[1, 1]], "scoreTargets": ["10"]}' > "$work/level.json"
"$tool" encipher "$work/level.json" "$work/level.txt" || fail "encipher"
cmp -s "$work/level.json" "$work/level.txt" && fail "enciphered text equals the plain text"
[ $(( $(stat -c %s "$work/level.txt") % 4 )) -eq 0 ] || fail "form length is not a multiple of 4"
"$tool" decipher "$work/level.txt" "$work/back.json" || fail "decipher"
cmp -s "$work/level.json" "$work/back.json" || fail "round trip differs"
"$tool" encipher - - < "$work/level.json" | "$tool" decipher - - | cmp -s - "$work/level.json" \
  || fail "round trip through pipes differs"

echo "game-cipher checks passed"
