#!/usr/bin/env bash
# Compiles each snippet of this folder with -fsyntax-only. A snippet whose
# first line reads "// expect: REGEX" must fail, and every error the
# compiler gives must match REGEX (an extended regular expression, written
# to match the words of g++ and of clang++ alike); any other must compile.
# A line "// std: c++20" picks the standard; C++17 by default.
# Usage: check.sh CXX SNIPPET_DIR INCLUDE_DIR...
set -uo pipefail
cxx=$1 snippets=$2
shift 2
includes=()
for dir in "$@"; do includes+=(-I "$dir"); done
log=$(mktemp)
trap 'rm -f "$log"' EXIT
export LC_ALL=C  # plain quotes in the diagnostics
failed=0 checked=0

for snippet in "$snippets"/*.cpp; do
  name=$(basename "$snippet")
  expect=$(sed -n '1s|^// expect: ||p' "$snippet")
  std=$(sed -n 's|^// std: ||p' "$snippet")
  "$cxx" -std="${std:-c++17}" -fsyntax-only "${includes[@]}" "$snippet" \
    >"$log" 2>&1
  status=$?
  checked=$((checked + 1))
  if [[ -z $expect ]]; then
    if ((status != 0)); then
      echo "FAIL $name: does not compile"; cat "$log"; failed=1
    fi
    continue
  fi
  errors=$(grep -E '(^|: )error: ' "$log")
  if ((status == 0)); then
    echo "FAIL $name: compiles"; failed=1
  elif [[ -z $errors ]] || grep -vqE -- "$expect" <<<"$errors"; then
    echo "FAIL $name: not refused for the reason named: $expect"
    cat "$log"; failed=1
  fi
done

((checked > 0)) || { echo "no snippets in $snippets"; exit 1; }
((failed == 0)) && echo "$checked snippets as expected with $cxx"
exit $failed
