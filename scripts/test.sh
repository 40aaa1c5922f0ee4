#!/usr/bin/env bash
# The test command: installs what is needed, configures, builds everything
# (core, tests, tools) and runs every test through ctest. Tests that open
# windows need a display, so ctest runs under virtual X servers
# (scripts/run-ctest.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
# The compiler cache hashes paths inside the tree relative to it, so a fresh
# clone or another worktree reuses what was compiled before.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"

bash scripts/install-deps.sh

build_dir="${TORVIK_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTORVIK_BUILD_TESTS=ON -DTORVIK_BUILD_BENCHMARKS=ON -DTORVIK_BUILD_HOST_TESTS=ON
cmake --build "$build_dir"

# The project's own files follow .clang-format.
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
else
    find src tests tools plugin \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run -Werror
fi

# One shard of the tests a core, each on a virtual display of its own.
bash scripts/run-ctest.sh "$build_dir" --output-on-failure --timeout 600 "$@"
