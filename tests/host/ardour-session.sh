#!/usr/bin/env bash
# An Ardour session with the built LV2 bundle (Ardour 7's ardour7-lua,
# headless, on its dummy backend): what Ardour's controls show for fresh
# instances, after the user's own edits, after automation was played, and
# after the session was saved and reopened, compared with the values the
# plug-in saved in its state.
#
#     tests/host/ardour-session.sh <LV2 bundle> <plug-in URI> <data folder>
set -euo pipefail

bundle=$1 uri=$2 data=$3
here="$(cd "$(dirname "$0")" && pwd)"

if ! command -v ardour7-lua > /dev/null; then
    echo "ardour7-lua is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lv2" "$work/user" "$work/home"
ln -s "$(cd "$bundle" && pwd)" "$work/lv2/TORVIK.lv2"

for reopen in 0 1; do
    HOME="$work/home" LV2_PATH="$work/lv2" TORVIK_USER_DIR="$work/user" TORVIK_DATA_DIR="$data" \
        TORVIK_ARDOUR_SESSION="$work/session" TORVIK_ARDOUR_REOPEN=$reopen TORVIK_LV2_URI="$uri" \
        timeout 120 ardour7-lua "$here/ArdourSession.lua" < /dev/null >> "$work/ardour.log" 2>&1 || {
        cat "$work/ardour.log"
        exit 1
    }
done

python3 - "$work/ardour.log" "$work/session" << 'PYTHON'
import re, struct, sys, glob, os, xml.etree.ElementTree as ET

log, session = sys.argv[1], sys.argv[2]
lines = open(log).read().splitlines()
if lines.count("done") != 2:
    print("\n".join(lines)); sys.exit("the session did not run to its end")

shows = {}
for line in lines:
    if line.startswith("shows "):
        _, when, track, values = line.split(" ", 3)
        shows[(when, track.replace("_", " "))] = {k: float(v) for k, v in (kv.split("=") for kv in values.split(" "))}

# The plug-in's saved values: its state document (the framework's base 64
# around its binary XML container), in real units.
CH = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
def decode(text):
    size, _, data = text.partition(".")
    out = bytearray(int(size)); pos = 0
    for c in data:
        v = CH.index(c)
        for b in range(6):
            bit = pos + b
            if bit // 8 < len(out) and (v >> b) & 1:
                out[bit // 8] |= 1 << (bit % 8)
        pos += 6
    n = struct.unpack("<i", out[4:8])[0]
    return ET.fromstring(bytes(out[8:8 + n]).decode("utf-8"))

def real(name, stored):
    if name.endswith("-gain"): return 15 * stored
    if name in ("mix", "hardness", "attack", "release"): return 100 * stored
    if name == "ratio": return 1000.0 if stored >= 0.999 else 1 / (1 - stored)
    return stored

def plugin_values(state_file):
    text = open(state_file).read()
    document = decode(re.search(r'StateString>\s*"([^"]*)"', text).group(1))
    hosts = [e for e in document.iter("parameters") if e.get("name") == "pluginParameters"][0]
    return {p.get("name"): real(p.get("name"), float(p.get("value"))) for p in hosts.iter("parameter")}

tree = ET.parse(glob.glob(os.path.join(session, "*.ardour"))[0])
states = {}
for route in tree.iter("Route"):
    for proc in route.iter("Processor"):
        if proc.get("type") == "lv2":
            folders = sorted(glob.glob(os.path.join(session, "plugins", proc.get("id"), "state*")),
                             key=lambda f: int(re.sub(r"\D", "", os.path.basename(f))))
            states[route.get("name")] = [os.path.join(f, "state.ttl") for f in folders]

failures = []
def same(a, b):
    return abs(a - b) <= 1e-4 * max(1.0, abs(b))
def agree(when, track, state_file):
    plugin = plugin_values(state_file)
    shown = shows[(when, track)]
    for name, value in plugin.items():
        if name in shown and not same(shown[name], value):
            failures.append(f"{when} {track}: Ardour shows {name}={shown[name]}, the plug-in holds {value}")
    missing = set(plugin) - set(shown)
    if missing:
        failures.append(f"{when} {track}: no control for {sorted(missing)}")

for track in ("T 1", "T 2"):
    agree("fresh", track, states[track][0])
agree("played", "T 2", states["T 2"][-1])
for name, wanted in (("threshold", -20), ("ratio", 4), ("pk1-frequency", 1000)):
    if not same(shows[("played", "T 2")][name], wanted):
        failures.append(f"T 2: {name} shows {shows[('played', 'T 2')][name]}, set to {wanted}")
automated = plugin_values(states["T 1"][-1])["threshold"]
if not (same(shows[("played", "T 1")]["threshold"], -30) and same(automated, -30)):
    failures.append(f"T 1: automation to -30 dB: Ardour shows {shows[('played', 'T 1')]['threshold']}, the plug-in holds {automated}")
for name, value in shows[("played", "T 2")].items():
    if not same(shows[("reopened", "T 2")][name], value):
        failures.append(f"reopened T 2: {name} shows {shows[('reopened', 'T 2')][name]}, saved {value}")

print(f"{len(shows)} views of the controls compared with the plug-in's saved values")
if failures:
    print("\n".join(failures)); sys.exit(1)
PYTHON
