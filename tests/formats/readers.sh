#!/usr/bin/env bash
# Reads what tev writes with independent readers: sff-extractor (node) for the archives, Pillow and
# pcxtoppm for their version 1 subfiles, check_air.py for the animation files.
#   readers.sh TEV NPM_DIR CASE
# CASE export_pcx / export_bmp: the sample exported in that format with --sff (version 1 and 2) and
# --air; "tev sff" on the list it wrote and "tev air" must write the same bytes.
# CASE hand_list: a list made by make_list.py, built by "tev sff" in both versions.
set -euo pipefail
tev="$(realpath "$1")"
modules="$(realpath "$2")/node_modules"
here="$(cd "$(dirname "$0")" && pwd)"
python=/usr/bin/python3  # Debian's, with Pillow
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

check_archive() {  # ARCHIVE LIST [GROUPS]
  node "$here/decode_sff.mjs" "$modules" "$1" >"$1.json"
  "$python" "$here/check_sff.py" "$1" "$2" "$1.json" "${3:-}"
}

case "$3" in
  export_pcx | export_bmp)
    home="$work/home"
    mkdir "$home"
    cp -r "$(dirname "$tev")/chars" "$(dirname "$tev")/tev.ini" "$home/"
    list="$home/pic/_20.txt"
    # Without the build file the archive holds the list's groups: "tev sff" on the list writes the
    # same bytes.
    for version in 1 2; do
      "$tev" export --home "$home" 20.ini --format "${3#export_}" --no-mugen \
        --sff "$work/export$version.sff" --sff-version "$version" --air "$work/export$version.air"
      check_archive "$work/export$version.sff" "$list"
      "$tev" sff "$list" -o "$work/list$version.sff" --sff-version "$version"
      cmp "$work/export$version.sff" "$work/list$version.sff"
      "$python" "$here/check_air.py" "$work/export$version.air" "$list" "$work/export$version.sff.json"
    done
    "$tev" air --home "$home" 20.ini -o "$work/air.air" --no-mugen
    cmp "$work/export1.air" "$work/air.air"
    cmp "$work/export2.air" "$work/air.air"
    # With the sample's build file (chars/20.mugen) the archive and the animation file take its
    # numbers; the list keeps the scan numbers.
    renumber="1=0,220=210,40=41"
    for version in 1 2; do
      "$tev" export --home "$home" 20.ini --format "${3#export_}" \
        --sff "$work/built$version.sff" --sff-version "$version" --air "$work/built$version.air"
      check_archive "$work/built$version.sff" "$list" "$renumber"
      "$python" "$here/check_air.py" "$work/built$version.air" "$list" "$work/built$version.sff.json" "$renumber"
    done
    "$tev" air --home "$home" 20.ini -o "$work/built.air"
    cmp "$work/built1.air" "$work/built.air"
    ;;
  hand_list)
    "$python" "$here/make_list.py" "$work/frames"
    for version in 1 2; do
      "$tev" sff "$work/frames/list.txt" -o "$work/hand$version.sff" --sff-version "$version"
      check_archive "$work/hand$version.sff" "$work/frames/list.txt"
    done
    ;;
  *)
    echo "unknown case $3" >&2
    exit 2
    ;;
esac
