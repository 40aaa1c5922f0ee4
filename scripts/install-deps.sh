#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the plug-in need.
# Idempotent (see apt-install.sh). Run as root (or with sudo available).
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache git clang-format python3
    juce-modules-source lv2-dev sordi ardour
    dpkg-dev file lintian desktop-file-utils appstream man-db
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth
    libfreetype-dev libasound2-dev libx11-dev libxext-dev libxinerama-dev
    libxrandr-dev libxcursor-dev libxcomposite-dev libxtst-dev libgl-dev libglx-dev
    libpng-dev libjpeg-dev zlib1g-dev libcurl4-gnutls-dev
)

bash "$(dirname "$0")/apt-install.sh" "${packages[@]}"
