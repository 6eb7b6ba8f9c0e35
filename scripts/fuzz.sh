#!/usr/bin/env bash
# Builds the fuzzer against an instrumented build of the parser and runs it
# for SECONDS (default 120) with a fixed seed, from the corpus kept in
# fuzz/corpus, after replaying fuzz/regressions. New inputs go to
# build/fuzz/corpus, never into the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-120}

werror=OFF
[[ -n "${CI:-}" ]] && werror=ON
xerces=$(scripts/fuzz-xerces.sh)
cmake --preset fuzz -DXMLFACTORY_WERROR="$werror" \
  -DXercesC_INCLUDE_DIR="$xerces/include" \
  -DXercesC_LIBRARY="$xerces/lib/libxerces-c-3.2.so" >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target widgets_fuzzer

[[ -f build/fuzz/locales/stamp ]] || tests/make_locales.sh build/fuzz/locales
export LOCPATH=$PWD/build/fuzz/locales/all
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0

fuzzer=build/fuzz/widgets_fuzzer
mkdir -p build/fuzz/corpus build/fuzz/artifacts
# What the replay prints is shown only when it fails: when it passes, it
# ends on libFuzzer's note that no fuzzing was performed.
regressions=(fuzz/regressions/*)
if ! "$fuzzer" "${regressions[@]}" >build/fuzz/replay.log 2>&1; then
  cat build/fuzz/replay.log >&2
  echo "fuzz: a regression failed (build/fuzz/replay.log)" >&2
  exit 1
fi
echo "fuzz: ${#regressions[@]} regressions replayed, none failed"
"$fuzzer" -seed=1 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
  -max_len=65536 -dict=fuzz/xml.dict -print_final_stats=1 \
  -artifact_prefix=build/fuzz/artifacts/ build/fuzz/corpus fuzz/corpus
