#!/usr/bin/env bash
# Formats the C++ files a change touched with the tree's .clang-format: the files changed since
# the given revision (default: HEAD, i.e. the uncommitted changes), plus new untracked files.
#   scripts/format.sh            uncommitted changes
#   scripts/format.sh main       everything changed since main
#   scripts/format.sh --check    print the files that would change; exit 1 when any would
#   scripts/format.sh --all      every C++ file of the tree (with --check: the test command's check)
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
all=0
base="HEAD"
for arg in "$@"; do
  case "$arg" in
    --check) check=1 ;;
    --all) all=1 ;;
    *) base="$arg" ;;
  esac
done

command -v clang-format >/dev/null || { echo "format: clang-format is not installed (apt install clang-format)"; exit 2; }

if [ "$all" -eq 1 ]; then
  mapfile -t files < <({ git ls-files -- '*.cpp' '*.h';
                         git ls-files --others --exclude-standard -- '*.cpp' '*.h'; } | sort -u)
else
  mapfile -t files < <({ git diff --name-only --diff-filter=ACMR "$base" -- '*.cpp' '*.h';
                         git ls-files --others --exclude-standard -- '*.cpp' '*.h'; } | sort -u)
fi
# A file deleted but not yet committed is still listed by git ls-files.
existing=()
for f in "${files[@]}"; do [ -f "$f" ] && existing+=("$f"); done
files=("${existing[@]}")
[ ${#files[@]} -gt 0 ] || exit 0

if [ "$check" -eq 1 ]; then
  # One clang-format per batch of files, batches side by side: a file that differs is named in
  # its warnings ("path:line:col: warning: ..."); any other failure of clang-format fails the check.
  status=0
  out=$(printf '%s\0' "${files[@]}" | xargs -0 -n 64 -P "$(nproc)" clang-format --style=file --dry-run 2>&1) || status=1
  differing=$(printf '%s\n' "$out" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: .*/\1/p' | sort -u)
  if [ -n "$differing" ]; then printf '%s\n' "$differing"; status=1; fi
  if [ "$status" -ne 0 ] && [ -z "$differing" ]; then printf '%s\n' "$out" | head -20; fi
  if [ -n "$differing" ]; then echo "format: the files above differ from .clang-format; scripts/format.sh formats them"; fi
  exit $status
fi
clang-format --style=file -i "${files[@]}"
