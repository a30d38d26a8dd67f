#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when they are missing.
set -euo pipefail

# The desktop test runs the windows on Qt's X platform (its plugin is in libqt6gui6) under an X
# server without a screen (xvfb) under two window managers (openbox, fluxbox), and reads them
# with libxcb; the program itself asks the window manager through libxcb for its windows' frames.
packages=(build-essential cmake qt6-base-dev libgl-dev libgtest-dev libgmock-dev
          libbenchmark-dev libcrypt-dev fonts-dejavu-core fonts-freefont-ttf fonts-arphic-uming
          qt6-svg-dev desktop-file-utils dpkg-dev file clang libclang-rt-14-dev
          libqt6gui6 libxcb1-dev xvfb openbox fluxbox)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
