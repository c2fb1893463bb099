#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while, starting from the
# stored inputs in fuzz/corpus/<target>/. Prints one line per target: clean, or the crash
# with its reproducer.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]     (default: 120 seconds each, every target)
#
# VEYRIN_FUZZ_BUILD   the clang build folder (default: build-fuzz)
# VEYRIN_FUZZ_ASSETS  a built asset folder for the script target (default: one is built in
#                     <build folder>-assets with the default compiler)
# VEYRIN_FUZZ_JOBS    build jobs (default: all cores)
#
# A run's working corpus and crashes stay in <build folder>/fuzz-runs/<target>/, so a later
# run goes on from what an earlier one found. Reproduce a crash with
#   <build folder>/fuzz/fuzz_<target> <reproducer>
# and shrink it with -minimize_crash=1 -runs=10000 before storing it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds=${1:-120}
shift || true
all_targets=(prefs userdata tables script image atlas borders)
if [ $# -gt 0 ]; then targets=("$@"); else targets=("${all_targets[@]}"); fi

build=${VEYRIN_FUZZ_BUILD:-build-fuzz}
case $build in /*) ;; *) build=$root/$build ;; esac
jobs=${VEYRIN_FUZZ_JOBS:-$(nproc)}

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVEYRIN_FUZZ=ON -DVEYRIN_TESTS=OFF -DVEYRIN_BENCH=OFF -DVEYRIN_GENERATE_ASSETS=OFF >/dev/null
fi
cmake --build "$build" --target fuzz_targets -j"$jobs" >/dev/null

assets=${VEYRIN_FUZZ_ASSETS:-}
if [ -z "$assets" ]; then
  if [ ! -f "$build-assets/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build-assets" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVEYRIN_TESTS=OFF -DVEYRIN_BENCH=OFF >/dev/null
  fi
  cmake --build "$build-assets" --target assets -j"$jobs" >/dev/null
  assets=$build-assets/assets
fi
export VEYRIN_FUZZ_ASSETS=$assets
# Leaks are reported by the sanitizer's own checks in the tests; here they would stop every
# run at the system display libraries' start-up allocations.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
for target in "${targets[@]}"; do
  binary=$build/fuzz/fuzz_$target
  if [ ! -x "$binary" ]; then
    echo "$target: no such fuzz target (have: ${all_targets[*]})"
    status=1
    continue
  fi
  work=$build/fuzz-runs/$target
  mkdir -p "$work/corpus" "$work/crashes"
  cp -f "$root/fuzz/corpus/$target/"* "$work/corpus/" 2>/dev/null || true
  log=$work/last.log
  if "$binary" -max_total_time="$seconds" -max_len=16384 -timeout=30 -close_fd_mask=1 \
    -print_final_stats=1 -artifact_prefix="$work/crashes/" "$work/corpus" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    echo "$target: clean (${runs:-?} runs in ${seconds}s)"
  else
    reproducer=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)
    kind=$(grep -m1 -oE 'ERROR: (AddressSanitizer|UndefinedBehaviorSanitizer|libFuzzer): [a-z-]+|runtime error: .*|terminate called .*' "$log" || true)
    echo "$target: crash: ${kind:-see the log} reproducer ${reproducer:-none} (log: $log)"
    status=1
  fi
done
exit $status
