#!/usr/bin/env bash
# The main job: installs what is needed, builds the plug-in and the tools,
# installs the VST3 and LV2 bundles where Linux hosts look (~/.vst3, ~/.lv2),
# the standalone program and the renderer onto the PATH and the product data
# (styles, translations, factory presets) into the product data folder, then
# renders the built-in demo through the real plug-in offline with the
# factory preset "bus glue".
set -euo pipefail
cd "$(dirname "$0")/.."
# The compiler cache hashes paths inside the tree relative to it, so a fresh
# clone or another worktree reuses what was compiled before.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"

bash scripts/install-deps.sh

build_dir="${TORVIK_BUILD_DIR:-build-release}"
out_dir="${TORVIK_OUTPUT_DIR:-$PWD/render-output}"

# Only the plug-in and the tools: tests, benchmarks and the host tests'
# second copy of JUCE are left to the test command.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTORVIK_BUILD_TESTS=OFF -DTORVIK_BUILD_BENCHMARKS=OFF -DTORVIK_BUILD_HOST_TESTS=OFF
cmake --build "$build_dir"
cmake --install "$build_dir"

mkdir -p "$out_dir"
torvik-render --preset "bus glue" --report "$out_dir/torvik-demo.png" -o "$out_dir/torvik-demo.wav"

echo
echo "Installed:"
echo "  VST3        $HOME/.vst3/TORVIK.vst3"
echo "  LV2         $HOME/.lv2/TORVIK.lv2"
echo "  standalone  $(command -v TORVIK || echo 'TORVIK (not on PATH)')"
echo "  renderer    $(command -v torvik-render)"
echo "Rendered demo:"
echo "  audio       $out_dir/torvik-demo.wav"
echo "  report      $out_dir/torvik-demo.png"
