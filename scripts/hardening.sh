#!/usr/bin/env bash
# The hardening runs CI adds to the test command, each from its own
# instrumented build folder (clang):
#
#   stress  thread sanitizer: the stress test (blocks, host automation and
#           restores, preset loads, undo and settings on three threads) and
#           the host tests' re-instantiation loop through the built plug-ins
#   asan    address and undefined-behaviour sanitizers: every unit test and
#           every host test (the built VST3 and LV2 through JUCE's hosting)
#   fuzz    a bounded run of every fuzz target (from the asan build)
#
#   bash scripts/hardening.sh            # all three
#   bash scripts/hardening.sh stress     # one of them
#
# FUZZ_SECONDS (default 30) bounds each fuzz target, STRESS_SECONDS (default
# 4) the stress test. A fuzz target that crashes, hangs or leaks leaves its
# input in build-asan/findings/<target>/; keep it as a regression test by
# copying it into tests/fuzz/regressions/<target>/ once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
# The compiler cache hashes paths inside the tree relative to it, so a fresh
# clone or another worktree reuses what was compiled before.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"

what="${1:-all}"
bash scripts/install-deps.sh

bash scripts/apt-install.sh clang-14 libclang-rt-14-dev

common=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVIK_BUILD_BENCHMARKS=OFF -DTORVIK_BUILD_TESTS=ON
        -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14)
# Instrumented, the skin drawing takes many minutes: the skins the test
# command's build drew are copied instead (drawn here when there are none).
skins_from="${TORVIK_BUILD_DIR:-build}/skins"
if [ ! -f "$skins_from/default/skin.zelkskin" ]; then
    cmake -S . -B "${TORVIK_BUILD_DIR:-build}" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
    cmake --build "${TORVIK_BUILD_DIR:-build}" --target torvik_skins
fi
common+=(-DTORVIK_PREBUILT_SKINS="$PWD/$skins_from")
display=(xvfb-run -a -s "-screen 0 1920x1080x24")
fuzz_targets=(state preset skin translations typedText)

if [ "$what" = all ] || [ "$what" = stress ]; then
    cmake -S . -B build-tsan "${common[@]}" -DTORVIK_SANITIZE=thread -DTORVIK_BUILD_HOST_TESTS=ON > /dev/null
    cmake --build build-tsan --target torvik_stress_tests torvik_host_tests
    tsan="halt_on_error=1 exitcode=66 second_deadlock_stack=1 suppressions=$PWD/tests/stress/tsan.supp"
    echo "== thread-sanitised stress test"
    TSAN_OPTIONS="$tsan" "${display[@]}" build-tsan/tests/torvik_stress_tests "${STRESS_SECONDS:-4}"
    echo "== thread-sanitised host re-instantiation loop (the built VST3 and LV2)"
    TSAN_OPTIONS="$tsan" "${display[@]}" build-tsan/tests/host/torvik_host_tests \
        --gtest_filter='*InstancesComeAndGo*'
fi

if [ "$what" = all ] || [ "$what" = asan ] || [ "$what" = fuzz ]; then
    cmake -S . -B build-asan "${common[@]}" -DTORVIK_SANITIZE=address -DTORVIK_BUILD_HOST_TESTS=ON > /dev/null
fi

if [ "$what" = all ] || [ "$what" = asan ]; then
    cmake --build build-asan --target torvik_tests torvik_host_tests torvik_fuzz_replay
    echo "== address- and undefined-behaviour-sanitised unit and host tests"
    # Leaks are the fuzz runs' business; here a use after free, an overflow
    # or undefined behaviour fails the test that caused it.
    ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:allocator_may_return_null=1" \
        UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/tests/ubsan.supp" \
        bash scripts/run-ctest.sh build-asan --output-on-failure --timeout 900
fi

if [ "$what" = all ] || [ "$what" = fuzz ]; then
    cmake --build build-asan --target "${fuzz_targets[@]/#/torvik_fuzz_}"

    # Seed corpora from real files.
    corpus=build-asan/corpus
    rm -rf "$corpus"
    mkdir -p "$corpus"/{state,preset,skin,translations,typedText}
    find data/presets -name '*.xml' -exec cp {} "$corpus/preset/" \;
    cp data/translations.json "$corpus/translations/"
    cp tests/fuzz/seeds/skin/* "$corpus/skin/"
    # The shipped skins are drawn at build time.
    for f in build-asan/skins/*/skin.zelkskin; do
        [ -f "$f" ] && cp "$f" "$corpus/skin/$(basename "$(dirname "$f")").zelkskin"
    done
    cp tests/fuzz/seeds/typedText/* "$corpus/typedText/"
    TORVIK_WRITE_STATE_SEED="$PWD/$corpus/state/fresh.state" \
        "${display[@]}" build-asan/tests/torvik_fuzz_state -runs=0 > /dev/null 2>&1 || true
    for t in "${fuzz_targets[@]}"; do
        cp -r tests/fuzz/regressions/"$t"/. "$corpus/$t/" 2>/dev/null || true
    done

    # One fuzz target a core: each runs its full time, two at a time.
    fuzz_one() {
        local t=$1
        mkdir -p build-asan/findings/"$t"
        # The fuzz runs look for crashes, hangs and leaks, as before the
        # build carried the undefined-behaviour checks; what those report
        # while fuzzing is printed in the log, not a failure.
        ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1" \
            UBSAN_OPTIONS="halt_on_error=0:print_stacktrace=1:suppressions=$PWD/tests/ubsan.supp" \
            "${display[@]}" -n "$2" \
            build-asan/tests/torvik_fuzz_"$t" "$corpus/$t" \
                -max_total_time="${FUZZ_SECONDS:-30}" -timeout=10 -rss_limit_mb=4096 -max_len=65536 \
                -artifact_prefix=build-asan/findings/"$t"/ -print_final_stats=1 2> build-asan/findings/"$t".log
    }

    lanes=$(nproc)
    status=0
    pids=()
    names=()
    for i in "${!fuzz_targets[@]}"; do
        t=${fuzz_targets[$i]}
        echo "== fuzzing $t for ${FUZZ_SECONDS:-30} s"
        # Each lane starts its own virtual display from its own number on.
        fuzz_one "$t" $((200 + 20 * i)) &
        pids+=($!)
        names+=("$t")
        if [ ${#pids[@]} -ge "$lanes" ] || [ "$i" -eq $((${#fuzz_targets[@]} - 1)) ]; then
            for j in "${!pids[@]}"; do
                t=${names[$j]}
                if ! wait "${pids[$j]}"; then
                    echo "fuzz target $t failed; see build-asan/findings/$t.log"
                    tail -40 build-asan/findings/"$t".log
                    status=1
                else
                    echo "-- $t"
                    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" build-asan/findings/"$t".log || true
                fi
            done
            pids=()
            names=()
        fi
    done
    exit $status
fi
