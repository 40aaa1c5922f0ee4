#!/usr/bin/env bash
# Validates an LV2 bundle's description against the LV2 specification
# installed on this machine (lv2_validate, with sord_validate from sordi).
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
