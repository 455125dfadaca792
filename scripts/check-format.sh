#!/usr/bin/env bash
# Fails when a tracked C++ file is not as clang-format (with the root's .clang-format) would write
# it, and names each such file. With file arguments it checks only those (CI's changed files, a
# pre-commit hook); without, every tracked .h and .cpp.
set -euo pipefail
cd "$(dirname "$0")/.."

CLANG_FORMAT="${CLANG_FORMAT:-clang-format}"
if ! command -v "$CLANG_FORMAT" >/dev/null; then
  echo "check-format: $CLANG_FORMAT is not installed (scripts/install-deps.sh installs it)" >&2
  exit 2
fi

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.h' '*.cpp')
fi

unformatted=()
for file in "${files[@]}"; do
  if ! "$CLANG_FORMAT" --dry-run -Werror --style=file "$file" >/dev/null 2>&1; then
    unformatted+=("$file")
  fi
done

if [ ${#unformatted[@]} -gt 0 ]; then
  echo "check-format: ${#unformatted[@]} of ${#files[@]} files are not formatted; run" >&2
  echo "  $CLANG_FORMAT -i --style=file FILE..." >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted"
