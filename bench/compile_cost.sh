#!/usr/bin/env bash
# Times the compile cost of the umbrella header against the two Xerces-C
# SAX2 headers that any SAX2 handler needs: `-fsyntax-only` on a file that
# holds only `#include <xmlfactory/xmlfactory.h>` and on one that holds only
# <xercesc/sax2/DefaultHandler.hpp> and <xercesc/sax2/SAX2XMLReader.hpp>.
# ROUNDS rounds (default 5), the two alternating, and the median of each.
# Prints the medians, the preprocessed line counts, the ratio and the load.
# Exits 0 unless the compiler fails; with --max-ratio R, exits 1 when the
# ratio is over R.
# Usage: bash bench/compile_cost.sh [--max-ratio R] [--rounds N] [INCLUDE_DIR]
set -euo pipefail

include_dir=$(cd "$(dirname "$0")/.." && pwd)/include
max_ratio=
rounds=5
while (($#)); do
  case $1 in
    --max-ratio) max_ratio=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    -h | --help) sed -n '2,10p' "$0" | cut -c3-; exit 0 ;;
    *) include_dir=$1; shift ;;
  esac
done
cxx=${CXX:-g++}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#include <xmlfactory/xmlfactory.h>\n' >"$work/umbrella.cpp"
printf '#include <xercesc/sax2/DefaultHandler.hpp>\n#include <xercesc/sax2/SAX2XMLReader.hpp>\n' \
  >"$work/xerces.cpp"

compile() {  # compile FILE: -fsyntax-only, failing loudly
  if ! "$cxx" -std=c++17 -fsyntax-only -I"$include_dir" "$1" 2>"$work/err"; then
    echo "compile_cost: $cxx failed on $(basename "$1"):" >&2
    cat "$work/err" >&2
    exit 2
  fi
}

seconds() {  # seconds FILE: wall time of one compile
  local start end
  start=$(date +%s.%N)
  compile "$1"
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", e - s }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

load_start=$(cut -d' ' -f1-3 /proc/loadavg)
compile "$work/umbrella.cpp"  # warm the file cache before timing
compile "$work/xerces.cpp"
: >"$work/a"
: >"$work/b"
for ((i = 0; i < rounds; i++)); do
  seconds "$work/umbrella.cpp" >>"$work/a"
  seconds "$work/xerces.cpp" >>"$work/b"
done
a=$(median <"$work/a")
b=$(median <"$work/b")
lines_a=$("$cxx" -std=c++17 -E -I"$include_dir" "$work/umbrella.cpp" | wc -l)
lines_b=$("$cxx" -std=c++17 -E -I"$include_dir" "$work/xerces.cpp" | wc -l)
ratio=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.4f", a / b }')

printf 'compiler: %s; include dir: %s; %d rounds, medians\n' \
  "$("$cxx" --version | head -1)" "$include_dir" "$rounds"
printf '| TU | seconds | preprocessed lines |\n|---|---|---|\n'
printf '| <xmlfactory/xmlfactory.h> | %.3f | %d |\n' "$a" "$lines_a"
printf '| Xerces SAX2 headers | %.3f | %d |\n' "$b" "$lines_b"
printf 'ratio: %.2fx; load at start %s, at end %s (%d cores)\n' \
  "$ratio" "$load_start" "$(cut -d' ' -f1-3 /proc/loadavg)" "$(nproc)"

if [[ -n $max_ratio ]] && awk -v r="$ratio" -v m="$max_ratio" 'BEGIN { exit !(r > m) }'; then
  printf 'over the limit of %sx\n' "$max_ratio"
  exit 1
fi
