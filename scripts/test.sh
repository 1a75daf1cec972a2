#!/usr/bin/env bash
# Installs what is missing, builds everything (benchmarks included, not run)
# and runs the tests. The output ends with CTest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
jobs=$(nproc 2>/dev/null || echo 4)
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300
