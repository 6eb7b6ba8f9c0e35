#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test under the default
# and the sanitizer presets. Warnings are errors when CI is set.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

werror=OFF
[[ -n "${CI:-}" ]] && werror=ON
jobs=$(nproc)

for preset in default asan; do
  echo "=== $preset ==="
  cmake --preset "$preset" -DWIDGETS_WERROR="$werror" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
