#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the default
# (g++, with the API reference), clang and sanitizer presets (each with the
# end-to-end tests and the XML conformance sweep; all but the sanitizer one
# also under valgrind, with the builds of other projects against the library
# and with the Debian packages), the threads test under ThreadSanitizer, then
# a two-minute fuzzing run on an instrumented parser. Warnings are errors
# when CI is set, and always under the clang preset.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh valgrind strace clang-14 libclang-rt-14-dev dpkg-dev \
  libicu-dev doxygen lintian pkg-config python3 libxml2-utils

werror=OFF
[[ -n "${CI:-}" ]] && werror=ON
jobs=$(nproc)

for preset in default clang asan; do
  echo "=== $preset ==="
  strict=$werror
  [[ $preset == clang ]] && strict=ON
  cmake --preset "$preset" -DXMLFACTORY_WERROR="$strict" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
  # Test names stay short enough to read in one line of a report.
  if long=$(ctest --preset "$preset" -N | sed -nE 's/^ *Test +#[0-9]+: //p' |
    awk 'length > 80'); [[ -n $long ]]; then
    echo "test names over 80 characters:"; echo "$long"; exit 1
  fi
done

echo "=== tsan ==="
cmake --preset tsan -DXMLFACTORY_WERROR="$werror" >/dev/null
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan

echo "=== fuzz ==="
scripts/fuzz.sh 120
