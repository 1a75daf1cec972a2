#!/usr/bin/env bash
# Installs the Debian packages the build needs. Safe to run again: it only
# installs what is missing.
set -euo pipefail
# Already done by the script that runs this one (scripts/test.sh runs build.sh and fuzz.sh).
[ -z "${SAURIA_DEPS_CHECKED:-}" ] || exit 0

PACKAGES=(
  build-essential clang libclang-rt-14-dev cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcli11-dev
  libbullet-dev libenet-dev librecast-dev
  # The room service's shared directory (hiredis; the Redis tests start redis-server).
  libhiredis-dev redis-server
  # The window: SDL2 with OpenGL through libepoxy, text, sound, screenshots.
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libepoxy-dev libpng-dev
  # Fonts for every script of the translation table (Latin, Devanagari, Thai, Hangul).
  fonts-dejavu-core fonts-lohit-deva fonts-tlwg-loma-ttf fonts-nanum
  # Window tests and the window benchmark: an X server and Mesa's software renderer,
  # xdotool for real key and mouse events, and Xlib to read the screen back.
  xvfb xauth libgl1-mesa-dri xdotool libx11-dev
  # The layout check of the sources (scripts/check-format.sh).
  clang-format-14
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
echo "Installing: ${missing[*]}"
"${SUDO[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
