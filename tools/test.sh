#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
#   tools/test.sh            release flags, warnings as errors, build in build/
#   tools/test.sh sanitize   the same with AddressSanitizer and UndefinedBehaviorSanitizer
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-plain}
dir=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_WERROR=ON)
case "$mode" in
    plain) ;;
    sanitize)
        dir=build-sanitize
        flags=(-DCMAKE_BUILD_TYPE=Debug -DCORVANE_WERROR=ON -DCORVANE_SANITIZE=ON -DCORVANE_BENCH=OFF)
        export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
        export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0
        export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
        ;;
    *)
        echo "tools/test.sh: unknown mode '$mode' (plain or sanitize)" >&2
        exit 2
        ;;
esac
tools/install-deps.sh
cmake -S . -B "$dir" "${flags[@]}" > /dev/null
cmake --build "$dir" -j "$(nproc)"

# The tests run with a temporary folder of their own, which must be empty again afterwards:
# every test removes what it makes.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
TMPDIR=$scratch QT_QPA_PLATFORM=offscreen \
    ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" || status=$?
left=$(find "$scratch" -mindepth 1 -maxdepth 1)
if [ -n "$left" ]; then
    echo "The tests left this behind in their temporary folder:" >&2
    find "$scratch" -mindepth 1 >&2
    status=1
fi
exit "$status"
