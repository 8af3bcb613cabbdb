#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (ASan and UBSan) and runs each for a bounded
# time. Usage: scripts/fuzz.sh [seconds] [target...]   (JOBS: build jobs, default 3)
# A finding stops its target with the crashing input saved as build-fuzz/crash-<target>-*.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
jobs=${JOBS:-3}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=($(sed -n 's/^zentilo_fuzz(\(fuzz_[a-z_]*\).*/\1/p' fuzz/CMakeLists.txt))
fi
command -v clang++ >/dev/null || { apt-get update -qq && apt-get install -y -qq clang; }
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
      -DCMAKE_CXX_COMPILER=clang++ -DZENTILO_FUZZ=ON -DZENTILO_TESTS=OFF > /dev/null
cmake --build build-fuzz -j "$jobs" --target "${targets[@]}"
status=0
for name in "${targets[@]}"; do
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds="fuzz/seeds/${name#fuzz_}"
  echo "== $name ($seeds) durante ${seconds}s"
  # A unit is a hang only after 300 s: under the sanitizers one run over a real Jet seed (the
  # old vault, 436 KB) takes some 35 s of CPU, most of it poisoning the large blocks libmdb's
  # catalog read frees, and a loaded machine stretches that further.
  if ! "build-fuzz/fuzz/$name" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=300 \
       -artifact_prefix="build-fuzz/crash-$name-" "$corpus" $( [ -d "$seeds" ] && echo "$seeds" ); then
    echo "== $name: hallazgo (ver build-fuzz/crash-$name-*)"
    status=1
  fi
done
exit $status
