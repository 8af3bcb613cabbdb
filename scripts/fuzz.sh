#!/usr/bin/env bash
# Builds every libFuzzer target of fuzz/ with clang and runs each for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
command -v clang++ >/dev/null || { apt-get update -qq && apt-get install -y -qq clang; }
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
      -DCMAKE_CXX_COMPILER=clang++ -DZENTILO_FUZZ=ON -DZENTILO_TESTS=OFF > /dev/null
cmake --build build-fuzz -j "$(nproc)"
for f in build-fuzz/fuzz/fuzz_*; do
  [ -f "$f" ] && [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds="fuzz/seeds/${name#fuzz_}"
  echo "== $name ($seeds) durante ${seconds}s"
  "$f" -max_total_time="$seconds" -rss_limit_mb=2048 "$corpus" $( [ -d "$seeds" ] && echo "$seeds" )
done
