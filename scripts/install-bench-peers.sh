#!/usr/bin/env bash
# Installs the peer plug-ins that tools/bench/torvik_peer_bench times next to
# TORVIK (LV2 bundles from Debian, into /usr/lib/lv2), plus the profilers the
# speed work uses. Only that benchmark needs them: neither the plug-in, its
# tests nor scripts/run.sh and scripts/test.sh depend on anything here.
# Idempotent; run as root (or with sudo available).
set -euo pipefail

packages=(x42-plugins lsp-plugins-lv2 linux-perf valgrind)

bash "$(dirname "$0")/apt-install.sh" "${packages[@]}"
