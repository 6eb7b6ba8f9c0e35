#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the default
# (g++, with the API reference), clang and sanitizer presets (each with the
# end-to-end tests and the XML conformance sweep; all but the sanitizer one
# also under valgrind, with the builds of other projects against the library
# and with the Debian packages), the header-only form of the library (the
# unit tests, the examples and the snippets), the threads test under
# ThreadSanitizer, then a two-minute fuzzing run on an instrumented parser. Warnings are errors
# when CI is set, and always under the clang preset. The last line sums up
# every step, "tests: N passed, M failed": each ctest run counts its tests
# (those skipped in neither), every other step counts as one; a failed step
# is named on the line before it, and ends the script.
set -euo pipefail
cd "$(dirname "$0")/.."

passed=0
failed=0
skipped=0
step=dependencies

summary() {
  local status=$?
  if ((status != 0)); then
    # A step that failed before it counted counts as one failure.
    ((failed > 0)) || failed=1
    echo "failed step: $step (exit status $status)"
  fi
  ((skipped == 0)) || echo "skipped: $skipped (listed above)"
  echo "tests: $passed passed, $failed failed"
}
trap summary EXIT

# Runs one step, STEP, counted as one test.
run() {
  step=$1
  shift
  "$@"
  passed=$((passed + 1))
}

# Runs ctest with ARGS as the step STEP, and counts its tests from its
# summary ("N% tests passed, M tests failed out of T").
run_tests() {
  step=$1
  shift
  local log status=0 counts bad total
  log=$(mktemp)
  ctest "$@" | tee "$log" || status=$?
  counts=$(sed -nE \
    's/^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+)$/\1 \2/p' \
    "$log")
  if [[ -n $counts ]]; then
    read -r bad total <<<"$counts"
    local skips
    skips=$(grep -cE '^\s+[0-9]+ - .* \((Skipped|Disabled)\)$' "$log" || true)
    passed=$((passed + total - bad - skips))
    failed=$((failed + bad))
    skipped=$((skipped + skips))
  else
    ((status != 0)) || status=1
  fi
  rm -f "$log"
  return "$status"
}

# Fails when a test name is over 80 characters, so that each reads in one
# line of a report.
short_names() {
  local long
  long=$(ctest --preset "$1" -N | sed -nE 's/^ *Test +#[0-9]+: //p' |
    awk 'length > 80')
  if [[ -n $long ]]; then
    echo "test names over 80 characters:"
    echo "$long"
    return 1
  fi
}

scripts/install-deps.sh valgrind strace clang-14 libclang-rt-14-dev dpkg-dev \
  libicu-dev doxygen lintian pkg-config python3 libxml2-utils

werror=OFF
[[ -n "${CI:-}" ]] && werror=ON
jobs=$(nproc)

for preset in default clang asan; do
  echo "=== $preset ==="
  strict=$werror
  [[ $preset == clang ]] && strict=ON
  step="$preset: configure"
  cmake --preset "$preset" -DXMLFACTORY_WERROR="$strict" >/dev/null
  run "$preset: build" cmake --build --preset "$preset" -j "$jobs"
  run_tests "$preset: ctest" --preset "$preset" -j "$jobs"
  run "$preset: test names" short_names "$preset"
done

echo "=== header-only ==="
step="header-only: configure"
cmake --preset header-only -DXMLFACTORY_WERROR="$werror" >/dev/null
run "header-only: build" cmake --build --preset header-only -j "$jobs"
run_tests "header-only: ctest" --preset header-only -j "$jobs"

echo "=== tsan ==="
step="tsan: configure"
cmake --preset tsan -DXMLFACTORY_WERROR="$werror" >/dev/null
run "tsan: build" cmake --build --preset tsan -j "$jobs"
run_tests "tsan: ctest" --preset tsan

echo "=== fuzz ==="
run fuzz scripts/fuzz.sh 120
