#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing tev need, and only those that are
# missing, so that a second run costs nothing. Runs as root on Debian 12.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache
  libgtest-dev libbenchmark-dev libpng-dev libspng-dev
  imagemagick
  libsdl2-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-vlgothic xvfb xauth xdotool
  libx11-dev libx11-xcb-dev x11-utils tesseract-ocr tesseract-ocr-eng xclip
  python3-pil netpbm libgif-dev gifsicle pngcheck
)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# The archive reader tests run an npm package on node. A node or npm already on the PATH (from
# whichever package) is kept; Debian's nodejs and npm are installed only for what is missing.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
