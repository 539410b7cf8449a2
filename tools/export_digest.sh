#!/usr/bin/env bash
# Prints a digest of everything `tev export` writes for every definition shipped in data/ and
# tests/data/, in each of the three colour modes: one line per written file with its SHA-256, and the
# exit status of each run. Two builds that print the same digest write the same frames and lists.
#   tools/export_digest.sh [TEV]   (default: build/release/tev)
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
tev="$(realpath "${1:-$repo/build/release/tev}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for chars in "$repo/data/chars" "$repo"/tests/data/*/chars; do
  for definition in "$chars"/*.ini; do
    name="$(basename "$definition")"
    for colors in 256 system 24; do
      home="$work/home"
      rm -rf "$home"
      mkdir -p "$home"
      cp -r "$chars" "$home/chars"
      status=0
      "$tev" export --home "$home" "$name" --colors "$colors" >/dev/null 2>&1 || status=$?
      label="${chars#"$repo"/}/$name $colors"
      echo "$label exit $status"
      if [ -d "$home/pic" ]; then
        (cd "$home/pic" && find . -type f | LC_ALL=C sort | xargs -r sha256sum) | sed "s|^|$label |"
      fi
    done
  done
done
