#!/usr/bin/env bash
# Sets up what is missing, builds the release and asan presets, runs the whole test suite and then
# every fuzz target for 30 seconds.
set -euo pipefail
cd "$(dirname "$0")"

tools/install_deps.sh

for preset in release asan; do
  cmake --preset "$preset" -DTEV_WERROR=ON >/dev/null
  cmake --build --preset "$preset"
done

status=0
for preset in release asan; do
  echo "== tests: $preset"
  ctest --preset "$preset" -j2 || status=1
done

# Every fuzz target for 30 seconds; any finding fails the run.
echo "== fuzzing"
tools/fuzz.sh 30 || status=1
exit $status
