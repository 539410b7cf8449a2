#!/usr/bin/env bash
# End-to-end checks of the image formats through the real program.
#   part_image_formats.sh TEV CASE
# CASE part_images: each character's part image saved as BMP, as indexed PNG (by Pillow) and as PCX,
#   and as PNG under the BMP's name, gives byte-identical frames, lists and archives in every colour
#   mode. The characters are the shipped ones and a test one, and the sample's definition over generated
#   part images of 2, 4, 16 and 256 colours (PNGs 1, 2, 4 and 8 bits deep).
# CASE png_frames: the frames written with --format png, read by Pillow, hold the pixels and palette
#   of the BMP frames of the same export, index 0 transparent; pngcheck finds them valid; the lists
#   are the same, and the archive --sff builds and the one "tev sff" builds from the PNG frames equal
#   the archive of the BMP export.
set -euo pipefail
tev="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
python=/usr/bin/python3  # Debian's, with Pillow
images() { "$python" "$here/part_images.py" "$@"; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Exports NAME from HOME in the three colour modes, each into HOME/out-COLORS, with the archive of the
# 256-colour modes; the exit status of each run goes into HOME/status.
export_all() {  # HOME NAME [OPTION...]
  local home="$1" name="$2" colors status
  shift 2
  for colors in 256 system 24; do
    local sff=()
    [ "$colors" = 24 ] || sff=(--sff "$home/out-$colors.sff")
    status=0
    "$tev" export --home "$home" "$name" --colors "$colors" "${sff[@]}" "$@" >/dev/null 2>&1 || status=$?
    echo "$colors $status" >>"$home/status"
    rm -rf "$home/out-$colors"
    if [ -d "$home/pic" ]; then mv "$home/pic" "$home/out-$colors"; else mkdir "$home/out-$colors"; fi
  done
}

# A home whose chars folder is SOURCE with the part image STEM.bmp given as KIND: the BMP itself,
# STEM.png or STEM.pcx (the definition renamed to name it), or the PNG under the BMP's name.
make_home() {  # HOME SOURCE INI STEM IMAGES KIND
  local home="$1" source="$2" ini="$3" stem="$4" images_dir="$5" kind="$6"
  mkdir -p "$home"
  cp -r "$source" "$home/chars"
  cp "$images_dir/$stem.bmp" "$home/chars/$stem.bmp"
  case "$kind" in
    bmp) ;;
    png | pcx)
      rm "$home/chars/$stem.bmp"
      cp "$images_dir/$stem.$kind" "$home/chars/$stem.$kind"
      images rename "$home/chars/$ini" "$stem.bmp" "$stem.$kind"
      ;;
    png-named-bmp) cp "$images_dir/$stem.png" "$home/chars/$stem.bmp" ;;
  esac
}

compare_kinds() {  # LABEL INI STEM IMAGES SOURCE
  local label="$1" ini="$2" stem="$3" images_dir="$4" source="$5" kind
  for kind in bmp png pcx png-named-bmp; do
    make_home "$work/$label/$kind" "$source" "$ini" "$stem" "$images_dir" "$kind"
    export_all "$work/$label/$kind" "$ini"
  done
  local frames
  frames=$(find "$work/$label/bmp"/out-* -type f | wc -l)
  [ "$frames" -gt 0 ] || { echo "$label: the BMP part image gave no frames" >&2; exit 1; }
  for kind in png pcx png-named-bmp; do
    for colors in 256 system 24; do
      diff -r "$work/$label/bmp/out-$colors" "$work/$label/$kind/out-$colors"
      [ "$colors" = 24 ] || [ ! -f "$work/$label/bmp/out-$colors.sff" ] ||
        cmp "$work/$label/bmp/out-$colors.sff" "$work/$label/$kind/out-$colors.sff"
    done
    cmp "$work/$label/bmp/status" "$work/$label/$kind/status"
  done
  echo "$label: $frames files the same from a BMP, PNG and PCX part image"
}

case "$2" in
  part_images)
    for character in data/chars/20.ini:20 data/chars/old.ini:old\
        tests/data/render/chars/tiny.ini:tiny; do
      ini_path="$repo/${character%%:*}"
      stem="${character##*:}"
      source="$(dirname "$ini_path")"
      label="$(basename "$ini_path" .ini)"
      mkdir -p "$work/images-$label"
      cp "$source/$stem.bmp" "$work/images-$label/"
      images convert "$source/$stem.bmp" "$work/images-$label/$stem"
      compare_kinds "$label" "$(basename "$ini_path")" "$stem" "$work/images-$label" "$source"
    done
    # A part image that is a PNG but not an indexed one is refused with a numbered error that says
    # how to save it.
    home="$work/rgb"
    make_home "$home" "$repo/data/chars" 20.ini 20 "$work/images-20" png
    images rgb "$work/images-20/20.png" "$home/chars/20.png"
    status=0
    "$tev" export --home "$home" 20.ini >"$work/rgb.out" 2>&1 || status=$?
    [ "$status" = 1 ] || { echo "an RGB part image: exit status $status, not 1" >&2; exit 1; }
    grep -qF "error 321: chars/20.png is not an indexed PNG (its pixels are RGB): save it as an indexed" \
      "$work/rgb.out" || { cat "$work/rgb.out" >&2; exit 1; }
    for bits in 1 2 4 8; do
      mkdir -p "$work/images-gen$bits"
      images generate "$repo/data/chars/20.bmp" "$bits" "$bits" "$work/images-gen$bits/20"
      compare_kinds "generated-$bits-bit" 20.ini 20 "$work/images-gen$bits" "$repo/data/chars"
    done
    ;;
  png_frames)
    for name in 20 old; do
      for format in bmp png; do
        home="$work/$name-$format"
        mkdir -p "$home"
        cp -r "$repo/data/chars" "$home/chars"
        export_all "$home" "$name.ini" --format "$format" --no-mugen
      done
      for colors in 256 system 24; do
        images frames "$work/$name-bmp/out-$colors" "$work/$name-png/out-$colors"
        pngcheck -q "$work/$name-png/out-$colors"/*.png
        cmp "$work/$name-bmp/out-$colors/_$name.txt" "$work/$name-png/out-$colors/_$name.txt"
        [ "$colors" = 24 ] && continue
        cmp "$work/$name-bmp/out-$colors.sff" "$work/$name-png/out-$colors.sff"
        "$tev" sff "$work/$name-png/out-$colors/_$name.txt" -o "$work/$name-$colors-list.sff"
        cmp "$work/$name-bmp/out-$colors.sff" "$work/$name-$colors-list.sff"
      done
      cmp "$work/$name-bmp/status" "$work/$name-png/status"
      # 24-bit PNG frames make no archive, as 24-bit BMP frames do not.
      if "$tev" sff "$work/$name-png/out-24/_$name.txt" -o "$work/$name-24.sff" >"$work/sff24.out" 2>&1 ||
        ! grep -qF -e "-bit frame; a sprite archive needs 256-colour frames" "$work/sff24.out"; then
        cat "$work/sff24.out" >&2
        exit 1
      fi
    done
    ;;
  *)
    echo "unknown case $2" >&2
    exit 2
    ;;
esac
