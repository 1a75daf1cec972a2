#!/usr/bin/env bash
# Checks that the C++ sources are laid out as .clang-format says (clang-format 14): lists
# each file that is not, with the number of its lines that would change, and exits 1 when
# any is. --fix rewrites them in place instead.
# Usage: scripts/check-format.sh [--fix] [FILE...]   (default: every tracked .cpp and .h)
set -euo pipefail
cd "$(dirname "$0")/.."
# Other versions lay some constructs out differently, so only 14 is taken.
fmt=$(command -v clang-format-14 || true)
if [ -z "$fmt" ]; then
  echo "check-format: clang-format-14 is missing (scripts/install-deps.sh installs it)" >&2
  exit 2
fi
fix=0
if [ "${1:-}" = "--fix" ]; then
  fix=1
  shift
fi
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi
jobs=$(nproc 2>/dev/null || echo 4)
if [ "$fix" = 1 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 20 -P "$jobs" "$fmt" -i --style=file
  exit 0
fi
# One line per file off its layout: the lines that would change, then the file.
report=$(printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$jobs" sh -c '
  d=$("$0" --style=file "$1" | diff "$1" -) || true
  [ -n "$d" ] || exit 0
  n=$(printf "%s\n" "$d" | grep -c "^<" || true)
  echo "$(( n > 0 ? n : 1 )) $1"' "$fmt")
if [ -z "$report" ]; then
  echo "check-format: ${#files[@]} files, all laid out as .clang-format says"
  exit 0
fi
echo "$report" | sort -k2
echo "$report" | awk -v all="${#files[@]}" '{ lines += $1; n++ }
  END { printf "check-format: %d of %d files off their layout, %d line%s would change (scripts/check-format.sh --fix)\n",
    n, all, lines, lines == 1 ? "" : "s" }'
exit 1
