#!/usr/bin/env bash
# Times `widgets` against Xerces-C's SAX2Count on the same documents, side by
# side: ROUNDS rounds (default 5), each timing both programs three times with
# hyperfine, output into a pipe. Prints the ratio of the medians, the peak
# memory of widgets, and how the time scales from 1M to 4M widgets.
# Usage: bash bench/run.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}

scripts/install-deps.sh hyperfine libxerces-c-samples jq
locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$' || localedef -i ja_JP -f UTF-8 ja_JP.UTF-8

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DWIDGETS_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target widgets make_document >/dev/null
# WIDGETS names another build of the program to time instead.
widgets=${WIDGETS:-$PWD/build/release/widgets}
work=$PWD/build/bench
mkdir -p "$work"

# document NAME SHAPE COUNT: a folder holding the document as widgets.xml.
document() {
  mkdir -p "$work/$1"
  [[ -s "$work/$1/widgets.xml" ]] ||
    build/release/make_document "$2" "$3" > "$work/$1/widgets.xml"
}
document mixed-1m mixed 1000000
document mixed-4m mixed 4000000
document flat-1m flat 1000000
document deep deep 9999

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# times NAME: runs the rounds in folder NAME; leaves the times of each program
# in NAME/widgets.times and NAME/sax2count.times.
times() {
  local dir=$work/$1
  : > "$dir/widgets.times"; : > "$dir/sax2count.times"
  for ((round = 1; round <= rounds; ++round)); do
    (cd "$dir" && hyperfine -N --output=pipe --warmup 1 --runs 3 --style none \
      --export-json run.json "$widgets" "SAX2Count widgets.xml" >/dev/null 2>&1)
    jq -r '.results[0].times[]' "$dir/run.json" >> "$dir/widgets.times"
    jq -r '.results[1].times[]' "$dir/run.json" >> "$dir/sax2count.times"
  done
}

peak() { (cd "$work/$1" && /usr/bin/time -f %M "$widgets" 2>&1 >/dev/null | tail -n 1); }

printf '%-10s %10s %10s %7s %10s\n' document widgets SAX2Count ratio "peak MiB"
for name in mixed-1m mixed-4m flat-1m deep; do
  times "$name"
  w=$(median < "$work/$name/widgets.times")
  s=$(median < "$work/$name/sax2count.times")
  printf '%-10s %9.3fs %9.3fs %6.2fx %10d\n' "$name" "$w" "$s" \
    "$(awk -v a="$w" -v b="$s" 'BEGIN { print a / b }')" $(( $(peak "$name") / 1024 ))
done
w1=$(median < "$work/mixed-1m/widgets.times")
w4=$(median < "$work/mixed-4m/widgets.times")
printf 'scaling 1M -> 4M: %.2fx\n' "$(awk -v a="$w4" -v b="$w1" 'BEGIN { print a / b }')"
