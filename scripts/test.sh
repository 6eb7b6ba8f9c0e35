#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the default and
# the sanitizer presets (each with the end-to-end tests and the XML
# conformance sweep, the default one also under valgrind and with the builds
# of another project against the library), the threads test under
# ThreadSanitizer, then a two-minute fuzzing run on an instrumented parser.
# Warnings are errors when CI is set.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh valgrind strace clang-14 libclang-rt-14-dev dpkg-dev \
  libicu-dev

werror=OFF
[[ -n "${CI:-}" ]] && werror=ON
jobs=$(nproc)

for preset in default asan; do
  echo "=== $preset ==="
  cmake --preset "$preset" -DXMLFACTORY_WERROR="$werror" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

echo "=== tsan ==="
cmake --preset tsan -DXMLFACTORY_WERROR="$werror" >/dev/null
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan

echo "=== fuzz ==="
scripts/fuzz.sh 120
