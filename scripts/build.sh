#!/usr/bin/env bash
# Installs what is missing, then configures and builds into build/.
# Extra arguments go to the build (e.g. a target name with --target).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 4)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${SAURIA_BUILD_TYPE:-RelWithDebInfo}" \
  ${SAURIA_CMAKE_ARGS:-} >/dev/null
cmake --build build -j "$jobs" "$@"
