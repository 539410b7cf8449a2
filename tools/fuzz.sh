#!/usr/bin/env bash
# Builds the fuzz preset and runs every libFuzzer target for SECONDS seconds each (default 60).
# Exits non-zero when a target finds a crash, a sanitizer report, a timeout or a memory blow-up;
# the input that did it is kept in build/fuzz/findings/. Corpora grow in build/fuzz/corpus/ from
# run to run; the seeds come from data/, tests/data/, fuzz/seeds/ and the BMP suite in the shared
# folder beside the repository.
#
# Usage: tools/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
cd "$repo"

seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_definition fuzz_caption fuzz_bmp fuzz_export fuzz_pcx fuzz_png fuzz_sprite_list fuzz_build_file)

# libFuzzer ships with clang's runtime libraries.
if [ "$(id -u)" = 0 ]; then
  tools/install_deps.sh clang libclang-rt-14-dev
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]}"

bmpsuite="$(dirname "$repo")/shared/bmpsuite"
build="$repo/build/fuzz"
seeds="$build/seeds"
mkdir -p "$build/findings"

# Fills the seed folder of a target with copies of the matching files (names made unique by path).
collect() {
  local target="$1"
  shift
  rm -rf "${seeds:?}/$target"
  mkdir -p "$seeds/$target"
  local f
  for f in "$@"; do
    [ -f "$f" ] || continue
    cp "$f" "$seeds/$target/$(echo "${f#"$repo"/}" | tr '/' '_')"
  done
}

shopt -s nullglob globstar
definitions=(data/chars/*.ini tests/data/**/*.ini fuzz/seeds/definition/*)
collect fuzz_definition "${definitions[@]}"
collect fuzz_export "${definitions[@]}"
collect fuzz_caption data/tev.ini tests/data/**/tev*.ini
collect fuzz_pcx fuzz/seeds/pcx/*
collect fuzz_png fuzz/seeds/png/*
collect fuzz_sprite_list fuzz/seeds/sprite_list/*
collect fuzz_build_file data/chars/*.mugen fuzz/seeds/build_file/*
collect fuzz_bmp data/chars/*.bmp tests/data/**/*.bmp "$bmpsuite"/g/*.bmp "$bmpsuite"/b/*.bmp "$bmpsuite"/q/*.bmp
if [ ! -d "$bmpsuite" ]; then
  echo "fuzz.sh: no BMP suite at $bmpsuite; fuzz_bmp starts from the project's own images only"
fi

# The longest input each target takes: definitions and captions are text of a few kilobytes, part
# images of the suite reach 32 KiB.
max_len() {
  case "$1" in
    fuzz_bmp | fuzz_pcx | fuzz_png) echo 65536 ;;
    fuzz_definition) echo 16384 ;;
    fuzz_export) echo 8192 ;;
    *) echo 8192 ;;
  esac
}
dictionary() {
  case "$1" in
    fuzz_definition | fuzz_export) echo "-dict=$repo/fuzz/definition.dict" ;;
    fuzz_caption) echo "-dict=$repo/fuzz/caption.dict" ;;
    fuzz_sprite_list) echo "-dict=$repo/fuzz/sprite_list.dict" ;;
  esac
}

status=0
passed=0
failed=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  echo "== $target: $seconds s"
  log="$build/findings/$target.log"
  # A single input may take 25 s (the largest images the reader accepts, under the sanitizers) and
  # 2 GiB; more is a finding.
  if ! "$build/fuzz/$target" "$corpus" "$seeds/$target" $(dictionary "$target") \
      -max_total_time="$seconds" -max_len="$(max_len "$target")" -timeout=25 -rss_limit_mb=2048 \
      -artifact_prefix="$build/findings/$target-" -print_final_stats=1 >"$log" 2>&1; then
    echo "fuzz.sh: $target found a problem; the input is in $build/findings/ and the report follows"
    grep -A40 -m1 -E '^==[0-9]+==|ERROR: libFuzzer|runtime error|deadly signal' "$log" || tail -40 "$log"
    status=1
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$log" | sed "s/^/  /" || true
  echo "  corpus: $(find "$corpus" -type f | wc -l) files"
done
# The export target removes its application folder, tev-fuzz-<pid>, however it ends; should both it
# and its watcher have been killed, the folder is removed here once no process of that number runs.
for folder in "${TMPDIR:-/tmp}"/tev-fuzz-*; do
  pid="${folder##*/tev-fuzz-}"
  [[ "$pid" =~ ^[0-9]+$ ]] || continue
  [ -d "/proc/$pid" ] || rm -rf -- "$folder"
done
echo "fuzz: $passed passed, $failed failed"
exit $status
