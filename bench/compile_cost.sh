#!/usr/bin/env bash
# Times the compile cost of the umbrella header against the two Xerces-C
# SAX2 headers that any SAX2 handler needs: `-fsyntax-only` on a file that
# holds only `#include <xmlfactory/xmlfactory.h>` and on one that holds only
# <xercesc/sax2/DefaultHandler.hpp> and <xercesc/sax2/SAX2XMLReader.hpp>.
# ROUNDS rounds (default 5), the two alternating, and the median of each.
# Prints the medians, the preprocessed line counts, the ratio and the load.
# Then times the full compile (`-c`, at -O2 and at -O0 -g) of a user's file
# (bench/compile/realistic.cpp) against a SAX2 handler written by hand that
# builds the same tree (bench/compile/handler.cpp), the four alternating, and
# counts with callgrind the instructions that cc1plus executes on each of the
# six files (--jobs of them at once, since the count does not move with the
# load; --no-count, or no valgrind, leaves the counts out and says so).
# --define and --include-dir (each repeatable) go to the library's two files
# alone, to measure another form of it, such as a header-only one.
# Exits 0 unless the compiler fails; with --max-ratio R, exits 1 when the
# first ratio is over R.
# Usage: bash bench/compile_cost.sh [--max-ratio R] [--rounds N] [--no-count]
#          [--jobs N] [--define NAME[=VALUE]] [--include-dir DIR] [INCLUDE_DIR]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
include_dir=$(cd "$here/.." && pwd)/include
max_ratio=
rounds=5
count=1
jobs=2
form=()
while (($#)); do
  case $1 in
    --max-ratio) max_ratio=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --no-count) count=; shift ;;
    --jobs) jobs=$2; shift 2 ;;
    --define) form+=("-D$2"); shift 2 ;;
    --include-dir) form+=("-I$2"); shift 2 ;;
    -h | --help) sed -n '2,19p' "$0" | cut -c3-; exit 0 ;;
    *) include_dir=$1; shift ;;
  esac
done
cxx=${CXX:-g++}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#include <xmlfactory/xmlfactory.h>\n' >"$work/umbrella.cpp"
printf '#include <xercesc/sax2/DefaultHandler.hpp>\n#include <xercesc/sax2/SAX2XMLReader.hpp>\n' \
  >"$work/xerces.cpp"
realistic=$here/compile/realistic.cpp
handler=$here/compile/handler.cpp

# The compiler's arguments for a measure: syntax, o2 or o0g, then the file;
# the library's files also get the form's flags.
arguments() {
  local -a args=(-std=c++17)
  case $1 in
    syntax) args+=(-fsyntax-only) ;;
    o2) args+=(-O2 -c -o "$work/out.o") ;;
    o0g) args+=(-O0 -g -c -o "$work/out.o") ;;
  esac
  case $2 in
    "$work/umbrella.cpp" | "$realistic") args+=(${form[@]+"${form[@]}"}) ;;
  esac
  printf '%s\n' "${args[@]}" -I"$include_dir" "$2"
}

compile() {  # compile MEASURE FILE [PREFIX...]: failing loudly
  local measure=$1 file=$2 err=$work/err-$BASHPID
  shift 2
  local -a args
  mapfile -t args < <(arguments "$measure" "$file")
  if ! "$@" "$cxx" "${args[@]}" 2>"$err"; then
    echo "compile_cost: $cxx failed on $(basename "$file"):" >&2
    cat "$err" >&2
    exit 2
  fi
}

seconds() {  # seconds MEASURE FILE: wall time of one compile
  local start end
  start=$(date +%s.%N)
  compile "$1" "$2"
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", e - s }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

load_start=$(cut -d' ' -f1-3 /proc/loadavg)
compile syntax "$work/umbrella.cpp"  # warm the file cache before timing
compile syntax "$work/xerces.cpp"
: >"$work/a"
: >"$work/b"
for ((i = 0; i < rounds; i++)); do
  seconds syntax "$work/umbrella.cpp" >>"$work/a"
  seconds syntax "$work/xerces.cpp" >>"$work/b"
done
a=$(median <"$work/a")
b=$(median <"$work/b")
lines_a=$("$cxx" -std=c++17 -E ${form[@]+"${form[@]}"} -I"$include_dir" "$work/umbrella.cpp" | wc -l)
lines_b=$("$cxx" -std=c++17 -E -I"$include_dir" "$work/xerces.cpp" | wc -l)
ratio=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.4f", a / b }')

printf 'compiler: %s; include dir: %s; %d rounds, medians\n' \
  "$("$cxx" --version | head -1)" "$include_dir" "$rounds"
printf '| TU | seconds | preprocessed lines |\n|---|---|---|\n'
printf '| <xmlfactory/xmlfactory.h> | %.3f | %d |\n' "$a" "$lines_a"
printf '| Xerces SAX2 headers | %.3f | %d |\n' "$b" "$lines_b"
printf 'ratio: %.2fx; load at start %s, at end %s (%d cores)\n' \
  "$ratio" "$load_start" "$(cut -d' ' -f1-3 /proc/loadavg)" "$(nproc)"

# The full compiles, timed: the four alternating, after one that warms.
load_start=$(cut -d' ' -f1-3 /proc/loadavg)
for measure in o2 o0g; do
  compile "$measure" "$realistic"
  compile "$measure" "$handler"
  : >"$work/time-$measure-realistic"
  : >"$work/time-$measure-handler"
done
for ((i = 0; i < rounds; i++)); do
  for measure in o2 o0g; do
    seconds "$measure" "$realistic" >>"$work/time-$measure-realistic"
    seconds "$measure" "$handler" >>"$work/time-$measure-handler"
  done
done
load_end=$(cut -d' ' -f1-3 /proc/loadavg)

# The instructions of cc1plus on one measure of one file, into ir-NAME.
count_one() {  # count_one NAME MEASURE FILE
  local out=$work/cg-$1
  mkdir "$out"
  compile "$2" "$3" valgrind --tool=callgrind --trace-children=yes \
    --callgrind-out-file="$out/callgrind.%p" --log-file="$out/log.%p"
  # g++'s cc1plus; a compiler without one (clang compiles in its driver's
  # process) counts as all of its processes but the assembler and linker.
  awk '/^cmd:/ { program = $2; sub(/.*\//, "", program) }
       /^totals:/ {
         if (program == "cc1plus") { cc1 += $2; found = 1 }
         else if (program != "as" && program != "ld") other += $2
       }
       END { print found ? cc1 : other }' "$out"/callgrind.* >"$work/ir-$1"
}

counted=
if [[ -z $count ]]; then
  not_counted='not counted (--no-count)'
elif ! command -v valgrind >/dev/null; then
  not_counted='not counted: valgrind not found'
else
  count_load_start=$(cut -d' ' -f1-3 /proc/loadavg)
  # The longest first, so that --jobs 2 ends about when the longest does.
  running=0
  for job in "realistic-o2 o2 $realistic" "realistic-o0g o0g $realistic" \
    "handler-o2 o2 $handler" "handler-o0g o0g $handler" \
    "umbrella syntax $work/umbrella.cpp" "xerces syntax $work/xerces.cpp"; do
    read -r name measure file <<<"$job"
    count_one "$name" "$measure" "$file" &
    if ((++running >= jobs)); then
      wait -n || exit 2
      ((running--))
    fi
  done
  while ((running > 0)); do
    wait -n || exit 2
    ((running--))
  done
  counted=1
fi

ir() {  # millions, in groups of three digits
  awk '{ n = sprintf("%.0f", $1 / 1e6); out = ""
         while (length(n) > 3) {
           out = "," substr(n, length(n) - 2) out; n = substr(n, 1, length(n) - 3)
         }
         print n out "M" }' "$work/ir-$1"
}
ir_ratio() {
  awk -v a="$(cat "$work/ir-$1")" -v b="$(cat "$work/ir-$2")" \
    'BEGIN { printf "%.2fx", a / b }'
}
time_cell() {  # the median of a measure and its ratio to the handler's
  local r h
  r=$(median <"$work/time-$1-realistic")
  h=$(median <"$work/time-$1-handler")
  awk -v r="$r" -v h="$h" 'BEGIN { printf "%.3f s | %.3f s | %.2fx", h, r, r / h }'
}

printf '\nfull compile of bench/compile/realistic.cpp against handler.cpp; library flags: %s\n' \
  "${form[*]:-(none)}"
printf '| %s | hand-written handler | realistic file | ratio |\n|---|---|---|---|\n' "$cxx"
printf '| -O2 -c, seconds | %s |\n' "$(time_cell o2)"
printf '| -O0 -g -c, seconds | %s |\n' "$(time_cell o0g)"
if [[ -n $counted ]]; then
  printf '| -O2 -c, instructions | %s | %s | %s |\n' \
    "$(ir handler-o2)" "$(ir realistic-o2)" "$(ir_ratio realistic-o2 handler-o2)"
  printf '| -O0 -g -c, instructions | %s | %s | %s |\n' \
    "$(ir handler-o0g)" "$(ir realistic-o0g)" "$(ir_ratio realistic-o0g handler-o0g)"
fi
printf 'timed over %d rounds, medians; load at start %s, at end %s (%d cores)\n' \
  "$rounds" "$load_start" "$load_end" "$(nproc)"
if [[ -n $counted ]]; then
  printf 'umbrella header -fsyntax-only, instructions: %s against %s for the Xerces SAX2 headers, ratio %s\n' \
    "$(ir umbrella)" "$(ir xerces)" "$(ir_ratio umbrella xerces)"
  printf 'instructions: callgrind, the compiler proper (cc1plus) alone, %d at once; load at start %s, at end %s\n' \
    "$jobs" "$count_load_start" "$(cut -d' ' -f1-3 /proc/loadavg)"
else
  printf 'instructions: %s\n' "$not_counted"
fi

if [[ -n $max_ratio ]] && awk -v r="$ratio" -v m="$max_ratio" 'BEGIN { exit !(r > m) }'; then
  printf 'over the limit of %sx\n' "$max_ratio"
  exit 1
fi
