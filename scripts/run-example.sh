#!/usr/bin/env bash
# Installs what is missing, builds a Release binary and runs it on the shipped
# example, under the Japanese locale this platform calls ja_JP.UTF-8.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$' || localedef -i ja_JP -f UTF-8 ja_JP.UTF-8

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DXMLFACTORY_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target widgets >/dev/null
cd examples && ../build/release/widgets
