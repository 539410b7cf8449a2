#!/usr/bin/env bash
# Installs the independent archive reader, the npm package sff-extractor 1.0.8, into DIR, once per
# build folder: a later run finds the stamp and reuses it. Fails, saying why, when it cannot.
#   install_reader.sh DIR
set -euo pipefail
dir="$1"
stamp="$dir/sff-extractor-1.0.8.installed"
for tool in node npm; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing: the archive reader tests need node and npm (tools/install_deps.sh installs them)" >&2
    exit 1
  fi
done
if [ -f "$stamp" ]; then
  echo "sff-extractor 1.0.8 already in $dir (node $(node --version))"
  exit 0
fi
rm -rf "$dir"
mkdir -p "$dir"
if ! npm install --prefix "$dir" sff-extractor@1.0.8 --no-audit --no-fund; then
  echo "npm could not install sff-extractor@1.0.8 into $dir (is the npm registry reachable?)" >&2
  exit 1
fi
touch "$stamp"
echo "sff-extractor 1.0.8 installed in $dir (node $(node --version))"
