#!/usr/bin/env bash
# A first look at Corvane: installs what is missing, builds the program and the station
# simulator, and starts Corvane in a demo working folder whose station list names three
# simulated stations on this machine. The simulators run beside the program and stop with it.
#
# The demo build reads its installation settings from the demo folder: the first login
# accepts the default first password "demo" (and stores it in the folder's pasw.psw).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

tools/install-deps.sh

build=$root/build-demo/build
demo=$root/build-demo/run
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_BENCH=OFF \
    -DCORVANE_SETTINGS_FILE="$demo/corvane.conf" > /dev/null
cmake --build "$build" -j "$(nproc)" --target Corvane station-sim

mkdir -p "$demo"
cp "$root/tools/demo/corvane.conf" "$demo/corvane.conf"
# The station list is the demo's own: an edited list is kept between demo runs.
[ -f "$demo/NetCfg.cfg" ] || cp "$root/tools/demo/NetCfg.cfg" "$demo/NetCfg.cfg"

"$build/tools/station-sim/station-sim" --port 47101 --port 47102 --port 47103 --demo &
simulator=$!
trap 'kill "$simulator" 2> /dev/null || true; wait "$simulator" 2> /dev/null || true' EXIT

cd "$demo"
"$build/app/Corvane"
