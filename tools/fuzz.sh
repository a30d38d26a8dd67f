#!/usr/bin/env bash
# Builds the fuzz targets with clang (build dir build-fuzz/) and runs each one from its seed
# corpus in tests/fuzz/corpus/<target>; any finding fails the run.
#   tools/fuzz.sh              300000 runs or 30 s per target, whichever comes first (CI)
#   tools/fuzz.sh long [NAME]  one hour per target, or only the target NAME
# FUZZ_SECONDS sets the time per target of either run. What a run finds is left in
# build-fuzz/findings/<target>/ (reproduce: build-fuzz/tests/fuzz/<target> <file>); the
# inputs it adds to the corpus stay in build-fuzz/corpus/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

mode=${1:-short}
only=${2:-}
case "$mode" in
    short) runs=300000 seconds=${FUZZ_SECONDS:-30} ;;
    long) runs=-1 seconds=${FUZZ_SECONDS:-3600} ;;
    *) echo "usage: tools/fuzz.sh [short | long [target]]" >&2; exit 2 ;;
esac

# The longest input of each target: enough for several appends of a whole ring, for a
# station list with long lines, and a little past each fixed-size file.
declare -A max_len=(
    [fuzz_ring_parser]=4096 [fuzz_station_list]=4096 [fuzz_browser_path]=512
    [fuzz_module_types]=128 [fuzz_password_file]=128 [fuzz_board_file]=1024
)
targets=(fuzz_ring_parser fuzz_station_list fuzz_browser_path fuzz_module_types
         fuzz_password_file fuzz_board_file)
if [ -n "$only" ]; then
    [ -n "${max_len[$only]:-}" ] || { echo "no fuzz target $only" >&2; exit 2; }
    targets=("$only")
fi

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCORVANE_WERROR=ON -DCORVANE_FUZZ=ON > /dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]}"

# The file targets save once or twice per input: a folder in memory keeps that off the disk.
# Their scratch folders lie in one of this run's own, removed at the end, after a finding too.
base=${TMPDIR:-/tmp}
[ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
TMPDIR=$(mktemp -d "$base/corvane-fuzz-run.XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
for target in "${targets[@]}"; do
    corpus=build-fuzz/corpus/$target
    findings=build-fuzz/findings/$target
    mkdir -p "$corpus" "$findings"
    echo "== $target: $runs runs or $seconds s"
    if ! build-fuzz/tests/fuzz/"$target" -runs="$runs" -max_total_time="$seconds" \
        -max_len="${max_len[$target]}" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$corpus" tests/fuzz/corpus/"$target" \
        > "build-fuzz/$target.log" 2>&1; then
        tail -n 40 "build-fuzz/$target.log"
        failed+=("$target")
    fi
    grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb)" "build-fuzz/$target.log" || true
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing found something in: ${failed[*]} (inputs in build-fuzz/findings/)" >&2
    exit 1
fi
echo "fuzzing found nothing"
