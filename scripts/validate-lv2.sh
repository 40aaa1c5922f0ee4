#!/usr/bin/env bash
# Checks an LV2 bundle's Turtle files against the LV2 vocabularies installed
# on this machine (lv2_validate, with sord_validate from sordi), so that no
# host meets a property or a port it cannot read.
# Every error fails; warnings are printed.
#
#     scripts/validate-lv2.sh <bundle folder>
set -euo pipefail

bundle=$1
shopt -s nullglob
files=("$bundle"/*.ttl)

if [ ${#files[@]} -eq 0 ]; then
    echo "no description in $bundle" >&2
    exit 1
fi

report="$(lv2_validate "${files[@]}" 2>&1 || true)"
echo "$report" | grep -E '^(error|warning):' -A3 || true
echo "$report" | tail -1

if echo "$report" | grep -q '^error:'; then
    exit 1
fi
echo "$report" | tail -1 | grep -q 'Found 0 errors'
