#!/usr/bin/env bash
# A release build optimised by the profile of vesk-asm assembling the examples:
#   scripts/release-build.sh BUILD_DIR [TARGET ...]     (every target unless some are named)
# The first build of a folder builds vesk-asm to record its profile, runs it on a copy of
# examples/, then builds with the profile; later builds reuse it until a source or build file
# changes, which records it anew (a stale profile would not match the code it is used for).
set -euo pipefail
cd "$(dirname "$0")/.."

dir="$1"
shift
jobs="${BUILD_JOBS:-$(nproc)}"
targets=()
for t in "$@"; do targets+=(--target "$t"); done

stamp="$dir/pgo/recorded"
if [ ! -f "$stamp" ] || [ -n "$(find CMakeLists.txt cmake assembler platform shell tools editor programmer \
                                   disassembler simulator examples -newer "$stamp" -print -quit)" ]; then
  rm -rf "$dir/pgo"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESK_PGO=GENERATE > /dev/null
  cmake --build "$dir" -j "$jobs" --target vesk-asm
  asm="$(cd "$dir" && pwd)/tools/vesk-asm"
  training="$(mktemp -d)"
  trap 'rm -rf "$training"' EXIT
  cp -r examples/. "$training"/
  for source in "$training"/*.asm; do
    (cd "$training" && "$asm" "$(basename "$source")" > /dev/null) || true
  done
  [ -d "$dir/pgo" ] || { echo "release-build: no profile was recorded" >&2; exit 1; }
  touch "$stamp"
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESK_PGO=USE > /dev/null
cmake --build "$dir" -j "$jobs" "${targets[@]}"
