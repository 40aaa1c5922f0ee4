#!/usr/bin/env bash
# The Debian package, tested as a user gets it: made from a build folder
# with cpack, checked by Debian's own package checker (lintian: no error and
# no warning), unpacked into a temporary root with dpkg -x, its files checked
# where the Debian conventions put them (desktop entry and AppStream
# metadata validated, binaries stripped with their symbols kept under
# /usr/lib/debug), its renderer run on the package's data, and the installed
# VST3 and LV2 bundles loaded by the host tests from there.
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

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$work/root"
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
    usr/share/metainfo/com.audiozelk.torvik.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/torvik.svg \
    usr/share/man/man1/torvik-render.1.gz \
    usr/share/man/man1/TORVIK.1.gz \
    usr/share/doc/torvik/copyright \
    usr/share/doc/torvik/changelog.gz \
    usr/share/torvik/styles.json \
    usr/share/torvik/translations.json \
    usr/share/torvik/presets/init.xml \
    usr/share/torvik/skins/default/skin.zelkskin \
    usr/share/torvik/skins/compact/skin.zelkskin; do
    expect test -f "$root/$file"
done

for program in usr/bin/TORVIK usr/bin/torvik-render; do
    expect test -x "$root/$program"
done

# Nothing outside the system folders (a home folder, /usr/local, /opt).
unexpected="$(cd "$root" && find . -type f | grep -vE '^\./usr/(lib/(vst3|lv2|debug/\.build-id)|bin|share)/' || true)"
expect test -z "$unexpected"
[ -z "$unexpected" ] || echo "unexpected files: $unexpected" >&2

# The desktop entry starts the installed program.
expect grep -qx 'Exec=TORVIK' "$root/usr/share/applications/torvik.desktop"
expect grep -qx 'Icon=torvik' "$root/usr/share/applications/torvik.desktop"

# Debian's checker: any error or warning fails. Tags the package overrides
# carry their reason in usr/share/lintian/overrides/torvik.
lintian_log="$work/lintian.log"
if ! lintian --fail-on error,warning --display-info "$deb" > "$lintian_log" 2>&1; then
    echo "FAILED: lintian $deb" >&2
    failures=$((failures + 1))
fi
cat "$lintian_log"

expect desktop-file-validate "$root/usr/share/applications/torvik.desktop"
expect appstreamcli validate --no-net "$root/usr/share/metainfo/com.audiozelk.torvik.metainfo.xml"

# The binaries are stripped, and the package keeps the symbols of each
# under the build id that a debugger looks it up by.
for binary in \
    usr/lib/vst3/TORVIK.vst3/Contents/x86_64-linux/TORVIK.so \
    usr/lib/lv2/TORVIK.lv2/libTORVIK.so \
    usr/bin/TORVIK \
    usr/bin/torvik-render; do
    expect grep -q ', stripped' <<< "$(file -b "$root/$binary")"
    build_id="$(readelf -n "$root/$binary" | sed -n 's/.*Build ID: \([0-9a-f]*\).*/\1/p')"
    debug_file="$root/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug"
    expect test -n "$build_id"
    expect test -f "$debug_file"
    # The names a backtrace needs are there: the entry point of each.
    entry=main
    [[ "$binary" == *.so ]] && entry=createPluginFilter
    if [ -f "$debug_file" ]; then
        expect grep -qw "$entry" <<< "$(nm -C "$debug_file" 2> /dev/null)"
    fi
done

# The manual pages read without a complaint from man.
for page in torvik-render TORVIK; do
    expect test -z "$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
        "$root/usr/share/man/man1/$page.1.gz" 2>&1 > /dev/null)"
done

# The installed renderer renders from the package's data folder: a factory
# preset found by name there, its file listed from there.
render="$work/render"
mkdir -p "$render/user"
renderer() {
    env TORVIK_DATA_DIR="$root/usr/share/torvik" TORVIK_USER_DIR="$render/user" \
        "$root/usr/bin/torvik-render" "$@"
}
expect renderer --version
expect renderer --no-progress --preset "bus glue" --json "$render/summary.json" -o "$render/glued.wav"
expect test -s "$render/glued.wav"
expect grep -q '"preset": "bus glue"' "$render/summary.json"
expect grep -qF "$root/usr/share/torvik/presets/drums/bus glue.xml" <<< "$(renderer --list-presets)"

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
