#!/usr/bin/env bash
# Installs the peer plug-ins that tools/bench/torvik_peer_bench times next to
# TORVIK (LV2 bundles from Debian, into /usr/lib/lv2), plus the profilers the
# speed work uses. Only that benchmark needs them: neither the plug-in, its
# tests nor scripts/run.sh and scripts/test.sh depend on anything here.
# Idempotent; run as root (or with sudo available).
set -euo pipefail

packages=(x42-plugins lsp-plugins-lv2 linux-perf valgrind)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
