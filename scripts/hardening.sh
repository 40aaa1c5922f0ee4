#!/usr/bin/env bash
# The hardening runs CI adds to the test command: the thread-sanitised stress
# test and a bounded run of every fuzz target. Each has its own instrumented
# build folder and builds only the programs it runs.
#
#   bash scripts/hardening.sh            # both
#   bash scripts/hardening.sh stress     # the stress test only
#   bash scripts/hardening.sh fuzz       # the fuzz runs only
#
# FUZZ_SECONDS (default 30) bounds each fuzz target, STRESS_SECONDS (default
# 4) the stress test. A fuzz target that crashes, hangs or leaks leaves its
# input in build-fuzz/findings/<target>/; keep it as a regression test by
# copying it into tests/fuzz/regressions/<target>/ once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
# The compiler cache hashes paths inside the tree relative to it, so a fresh
# clone or another worktree reuses what was compiled before.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"

what="${1:-all}"
bash scripts/install-deps.sh

bash scripts/apt-install.sh clang-14 libclang-rt-14-dev

common=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVIK_BUILD_BENCHMARKS=OFF
        -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14)

if [ "$what" = all ] || [ "$what" = stress ]; then
    cmake -S . -B build-tsan "${common[@]}" -DTORVIK_SANITIZE=thread > /dev/null
    cmake --build build-tsan --target torvik_stress_tests
    echo "== thread-sanitised stress test"
    TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 suppressions=$PWD/tests/stress/tsan.supp" \
        xvfb-run -a -s "-screen 0 1280x800x24" build-tsan/tests/torvik_stress_tests "${STRESS_SECONDS:-4}"
fi

if [ "$what" = all ] || [ "$what" = fuzz ]; then
    cmake -S . -B build-fuzz "${common[@]}" -DTORVIK_SANITIZE=fuzzer > /dev/null
    targets=(state preset skin translations typedText)
    cmake --build build-fuzz --target "${targets[@]/#/torvik_fuzz_}"

    # Seed corpora from real files.
    corpus=build-fuzz/corpus
    rm -rf "$corpus"
    mkdir -p "$corpus"/{state,preset,skin,translations,typedText}
    find data/presets -name '*.xml' -exec cp {} "$corpus/preset/" \;
    cp data/translations.json "$corpus/translations/"
    cp tests/fuzz/seeds/skin/* "$corpus/skin/"
    # The shipped skins are drawn at build time (build/skins of the test build).
    for f in build/skins/*/skin.zelkskin; do
        [ -f "$f" ] && cp "$f" "$corpus/skin/$(basename "$(dirname "$f")").zelkskin"
    done
    cp tests/fuzz/seeds/typedText/* "$corpus/typedText/"
    TORVIK_WRITE_STATE_SEED="$PWD/$corpus/state/fresh.state" \
        xvfb-run -a -s "-screen 0 1280x800x24" build-fuzz/tests/torvik_fuzz_state -runs=0 > /dev/null 2>&1 || true
    for t in "${targets[@]}"; do
        cp -r tests/fuzz/regressions/"$t"/. "$corpus/$t/" 2>/dev/null || true
    done

    status=0
    for t in "${targets[@]}"; do
        echo "== fuzzing $t for ${FUZZ_SECONDS:-30} s"
        mkdir -p build-fuzz/findings/"$t"
        if ! ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1" \
            xvfb-run -a -s "-screen 0 1280x800x24" \
            build-fuzz/tests/torvik_fuzz_"$t" "$corpus/$t" \
                -max_total_time="${FUZZ_SECONDS:-30}" -timeout=10 -rss_limit_mb=4096 -max_len=65536 \
                -artifact_prefix=build-fuzz/findings/"$t"/ -print_final_stats=1 2> build-fuzz/findings/"$t".log; then
            echo "fuzz target $t failed; see build-fuzz/findings/$t.log"
            tail -40 build-fuzz/findings/"$t".log
            status=1
        else
            grep -E "stat::number_of_executed_units|stat::peak_rss_mb" build-fuzz/findings/"$t".log || true
        fi
    done
    exit $status
fi
