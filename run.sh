#!/usr/bin/env bash
# Sets up what is missing, builds tev and runs it on the shipped sample character.
set -euo pipefail
cd "$(dirname "$0")"

tools/install_deps.sh

cmake --preset release >/dev/null
cmake --build --preset release

exec build/release/tev check 20.ini
