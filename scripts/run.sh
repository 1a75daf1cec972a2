#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it with the given flags.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh --target sauria >/dev/null
exec build/app/sauria "$@"
