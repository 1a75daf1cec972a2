#!/usr/bin/env bash
# Installs what is missing, checks the layout of the sources (a tree off its
# layout fails at once, with the list), builds everything (benchmarks included,
# not run) and runs the tests: once plain (build/), once under AddressSanitizer
# and UBSan (build-asan/), then each fuzz harness for a short time.
# SAURIA_QUICK=1 runs the layout check and the plain pass only. The output ends
# with the plain pass's CTest summary.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 4)
bash scripts/install-deps.sh
export SAURIA_DEPS_CHECKED=1
echo "== layout (scripts/check-format.sh) =="
bash scripts/check-format.sh
if [ -z "${SAURIA_QUICK:-}" ]; then
  echo "== sanitizers (build-asan) =="
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSAURIA_SANITIZE=ON \
    -DSAURIA_BENCH=OFF ${SAURIA_CMAKE_ARGS:-} >/dev/null
  cmake --build build-asan -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 600 > build-asan/ctest.log 2>&1 \
    || { grep -E -A40 'Failed|\*\*\*' build-asan/ctest.log | tail -200; tail -20 build-asan/ctest.log; exit 1; }
  grep -E 'tests passed|tests failed|\(Skipped\)' build-asan/ctest.log
  echo "== fuzzing =="
  bash scripts/fuzz.sh "${SAURIA_FUZZ_SECONDS:-20}"
fi
echo "== tests (build) =="
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300
