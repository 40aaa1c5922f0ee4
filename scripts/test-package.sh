#!/usr/bin/env bash
# The Debian package, tested as a user gets it: made from a build folder
# with cpack, unpacked into a temporary root with dpkg -x, its files checked
# where the Debian conventions (and the plug-in's default data folder) put
# them, its renderer run, and the installed VST3 and LV2 bundles loaded by
# the host tests from there.
#
#     bash scripts/test-package.sh [build-dir]
#
# ctest runs it (test "Package") in a build made with the host tests.
set -euo pipefail

build_dir="$(cd "${1:-build}" && pwd)"
cd "$build_dir"

rm -rf package
if ! cpack -G DEB --config CPackConfig.cmake > package.log 2>&1; then
    cat package.log
    echo "cpack failed" >&2
    exit 1
fi

version="$(grep -E '^set\(CPACK_PACKAGE_VERSION ' CPackConfig.cmake | sed -E 's/.*"(.*)".*/\1/')"
deb="package/torvik_${version}_amd64.deb"
[ -f "$deb" ] || { echo "no $deb (made: $(ls package))" >&2; exit 1; }

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"

failures=0
expect() {
    if ! "$@"; then
        echo "FAILED: $*" >&2
        failures=$((failures + 1))
    fi
}

expect test "$(dpkg-deb -f "$deb" Package)" = torvik
expect test "$(dpkg-deb -f "$deb" Version)" = "$version"
expect test "$(dpkg-deb -f "$deb" Architecture)" = amd64
# Found by dpkg-shlibdeps in the binaries.
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
for library in libc6 libstdc++6 libfreetype6; do
    expect grep -q "$library" <<< "$depends"
done

for file in \
    usr/lib/vst3/TORVIK.vst3/Contents/x86_64-linux/TORVIK.so \
    usr/lib/lv2/TORVIK.lv2/manifest.ttl \
    usr/lib/lv2/TORVIK.lv2/dsp.ttl \
    usr/lib/lv2/TORVIK.lv2/libTORVIK.so \
    usr/share/applications/torvik.desktop \
    usr/share/icons/hicolor/scalable/apps/torvik.svg \
    opt/ZELK/TORVIK/styles.json \
    opt/ZELK/TORVIK/translations.json \
    opt/ZELK/TORVIK/presets/init.xml \
    opt/ZELK/TORVIK/skins/default/skin.zelkskin \
    opt/ZELK/TORVIK/skins/compact/skin.zelkskin; do
    expect test -f "$root/$file"
done

for program in usr/bin/TORVIK usr/bin/torvik-render; do
    expect test -x "$root/$program"
done

# Nothing outside the system folders (a home folder, /usr/local).
unexpected="$(cd "$root" && find . -type f | grep -vE '^\./(usr/(lib/(vst3|lv2)|bin|share)|opt/ZELK/TORVIK)/' || true)"
expect test -z "$unexpected"
[ -z "$unexpected" ] || echo "unexpected files: $unexpected" >&2

# The desktop entry starts the installed program.
expect grep -qx 'Exec=TORVIK' "$root/usr/share/applications/torvik.desktop"
expect grep -qx 'Icon=torvik' "$root/usr/share/applications/torvik.desktop"

# The installed renderer, with the installed data.
expect env TORVIK_DATA_DIR="$root/opt/ZELK/TORVIK" "$root/usr/bin/torvik-render" --version

# The installed bundles, loaded by a host.
expect env TORVIK_TEST_VST3_BUNDLE="$root/usr/lib/vst3/TORVIK.vst3" \
    TORVIK_TEST_LV2_BUNDLE="$root/usr/lib/lv2/TORVIK.lv2" \
    tests/host/torvik_host_tests \
    --gtest_filter='*IdentifiesItself*:*AHostWriteReaches*:*ProcessesLikeTheProcessor*:*AStateSaved*:*TheLv2Manifest*:*AnLv2HostHolds*'

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi

echo "package $deb: ok"
