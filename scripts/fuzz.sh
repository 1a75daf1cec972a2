#!/usr/bin/env bash
# Builds the libFuzzer harnesses into build-fuzz/ and runs each for SECONDS
# (default 20), all at once. Fails when one finds a crash or a broken check.
# New inputs go to a scratch folder; the seed corpus in fuzz/corpus/ stays as committed.
#   scripts/fuzz.sh [SECONDS] [NAME...]     e.g. scripts/fuzz.sh 600 Codec
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 4)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSAURIA_FUZZ=ON -DSAURIA_TESTS=OFF -DSAURIA_BENCH=OFF >/dev/null
mapfile -t all < <(cmake --build build-fuzz --target help | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\):.*/\1/p' | sort -u)
if [ ${#all[@]} -eq 0 ]; then
  echo "fuzz: no harnesses"
  exit 0
fi
targets=()
if [ $# -gt 0 ]; then
  for n in "$@"; do targets+=("fuzz_$n"); done
else
  targets=("${all[@]}")
fi
cmake --build build-fuzz -j "$jobs" --target "${targets[@]}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
pids=()
for t in "${targets[@]}"; do
  name=${t#fuzz_}
  mkdir -p "$scratch/$name/new" "$scratch/$name/artifacts"
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  (
    cd "$scratch/$name"
    if "$OLDPWD/build-fuzz/fuzz/"*/"$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix=artifacts/ -print_final_stats=1 new "${seeds[@]/#/$OLDPWD/}" >log 2>&1; then
      echo "fuzz: $name ok ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' log | grep -o '[0-9]*$') runs, $(grep -o 'cov: [0-9]*' log | tail -1))"
    else
      echo "fuzz: $name FAILED"; tail -40 log; exit 1
    fi
  ) &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
