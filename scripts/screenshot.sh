#!/usr/bin/env bash
# Pictures of the standalone program as a user sees it, taken on a virtual
# display: the editor with the default skin, its toolbar and the status bar
# showing help for the knob under the mouse, then with the settings panel
# open. Needs a build made by scripts/test.sh (or any build with the
# standalone target). Data and user folders are temporary ones.
#
#   bash scripts/screenshot.sh [build-dir] [out-dir]
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:-build}"
out_dir="${2:-$build_dir/screenshots}"
program="$build_dir/plugin/TORVIK_artefacts/Release/Standalone/TORVIK"
[ -x "$program" ] || { echo "no standalone program at $program: build first"; exit 1; }

bash scripts/apt-install.sh xvfb xdotool imagemagick

work="$(mktemp -d)"
trap 'kill $(jobs -p) 2> /dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/data" "$work/user" "$out_dir"
cp -r data/. "$work/data/"
cp -r "$build_dir/skins" "$work/data/skins"

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp > /dev/null 2>&1 &
sleep 1
export DISPLAY="$display"

TORVIK_DATA_DIR="$work/data" TORVIK_USER_DIR="$work/user" HOME="$work/user" "$program" > "$work/program.log" 2>&1 &

# The window, once it shows.
window=""
for _ in $(seq 1 60); do
    window="$(xdotool search --name TORVIK 2> /dev/null | head -1 || true)"
    [ -n "$window" ] && break
    sleep 0.5
done
[ -n "$window" ] || { echo "the program opened no window"; cat "$work/program.log"; exit 1; }
sleep 3

shoot() {
    import -window root "$out_dir/$1"
    echo "wrote $out_dir/$1"
}

# Over a knob of the equaliser for the help, then the gear for the settings
# (offsets inside the window: title bar, menu bar and the framework's
# notification bar come first).
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + ${KNOB_X:-221})) $((Y + ${KNOB_Y:-425}))
sleep 1.5
shoot standalone.png
xdotool mousemove $((X + ${GEAR_X:-31})) $((Y + ${GEAR_Y:-92})) click 1
sleep 1.5
shoot standalone-settings.png
