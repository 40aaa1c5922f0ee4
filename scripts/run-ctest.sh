#!/usr/bin/env bash
# Runs a build folder's tests in as many shards as the machine has cores
# (at most 2), each shard on a virtual X display of its own: tests that
# drive a display's one pointer and keyboard run alone within their shard
# (RUN_SERIAL) and cannot meet another shard's on the same display. Every
# test runs exactly once; the shards' logs are printed one after the other.
#
#     bash scripts/run-ctest.sh build-dir [ctest arguments...]
#
# TORVIK_CTEST_SHARDS overrides the number of shards (1 runs them in order).
set -euo pipefail

build_dir="$(cd "$1" && pwd)"
shift

shards="${TORVIK_CTEST_SHARDS:-$(nproc)}"
[ "$shards" -ge 1 ] || shards=1
[ "$shards" -le 2 ] || shards=2

# The test lists are written by running the test programs once (gtest
# discovery at test time); done once here, so the shards only read them.
(cd "$build_dir" && ctest -N "$@" > /dev/null)

logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT

pids=()
for ((i = 1; i <= shards; i++)); do
    # -n: a display number of the shard's own range, so two shards starting
    # together never take the same one.
    (cd "$build_dir" &&
        xvfb-run -a -n $((100 + 50 * i)) -s "-screen 0 1920x1080x24" \
            ctest -I "$i,,$shards" "$@") > "$logs/$i.log" 2>&1 &
    pids+=($!)
done

status=0
for ((i = 1; i <= shards; i++)); do
    if ! wait "${pids[$((i - 1))]}"; then
        status=1
    fi
    echo "== test shard $i of $shards"
    cat "$logs/$i.log"
done
exit $status
