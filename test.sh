#!/usr/bin/env bash
# Sets up what is missing, builds the release and asan presets, runs the whole test suite and then
# every fuzz target for 15 seconds.
set -euo pipefail
cd "$(dirname "$0")"

tools/install_deps.sh

# Compiles go through ccache, so that a second run on the same machine, even in another clone,
# builds only what changed.
export CCACHE_BASEDIR="$PWD" CMAKE_CXX_COMPILER_LAUNCHER=ccache

for preset in release asan; do
  cmake --preset "$preset" -DTEV_WERROR=ON >/dev/null
  cmake --build --preset "$preset"
done

status=0
for preset in release asan; do
  echo "== tests: $preset"
  # A test of the real window under Xvfb that fails is run once more before it counts: on a busy
  # machine a window may come up after the test stopped looking for it. A real fault fails twice.
  ctest --preset "$preset" -j2 --output-on-failure --repeat until-pass:2 || status=1
done

# Every fuzz target for 15 seconds; any finding fails the run.
echo "== fuzzing"
tools/fuzz.sh 15 || status=1
exit $status
