#!/usr/bin/env bash
# Fails when a C or C++ source of the project is not laid out as
# .clang-format says, naming each such file; `clang-format -i FILE` mends
# one. Formatting only: no other lint. Usage: check-format.sh [source root]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
command -v clang-format >/dev/null || { echo "check-format.sh: clang-format is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' | while IFS= read -r f; do [ -f "$f" ] && echo "$f"; done)
else
  mapfile -t files < <(find src tests bench -name '*.cpp' -o -name '*.h' | sort)
fi

# One run for all: clang-format names each file it would change as
# "FILE:LINE:COLUMN: error: code should be clang-formatted".
mapfile -t bad < <(printf '%s\0' "${files[@]}" | xargs -0 -r clang-format --dry-run --Werror 2>&1 |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ ${#bad[@]} -gt 0 ]; then
  printf '%s\n' "${bad[@]}" >&2
  echo "${#bad[@]} file(s) not laid out as .clang-format says: clang-format -i FILE" >&2
  exit 1
fi
