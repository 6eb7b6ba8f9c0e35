#!/usr/bin/env bash
# Measures what the library costs a user's compile, in both of its forms: the
# compiled one, and the header-only one (XMLFACTORY_HEADER_ONLY defined and
# the sources' folder on the include path, as the header-only preset and
# package have them). Each cost is set against a floor that uses Xerces-C
# alone:
#   `-fsyntax-only` on a file that holds only `#include
#     <xmlfactory/xmlfactory.h>`, against one that holds only
#     <xercesc/sax2/DefaultHandler.hpp> and <xercesc/sax2/SAX2XMLReader.hpp>;
#   the full compile (`-c`, at -O2 and at -O0 -g) of a user's file
#     (bench/compile/realistic.cpp), against a SAX2 handler written by hand
#     that builds the same tree (bench/compile/handler.cpp).
# Each compile is timed ROUNDS times (default 5), all of them alternating
# after one round that warms, and the median kept; callgrind counts the
# instructions that cc1plus executes on each (--jobs of them at once, since
# the count does not move with the load; --no-count, or no valgrind, leaves
# the counts out and says so). Prints one table, a row a file and form, with
# the ratios to the floor and the preprocessed line counts, and the load.
# --compiled and --header-only measure only the forms named (both by
# default). --define and --include-dir (each repeatable) go to the library's
# files in every form, to measure a variant of it. INCLUDE_DIR (default: this
# tree's include/) holds the headers; the header-only form takes the sources,
# as <xmlfactory/src/...>, from INCLUDE_DIR/xmlfactory/src if there (an
# installed tree), else from INCLUDE_DIR/../src through a folder of its own
# that links them as xmlfactory/src.
# Exits 0 unless the compiler fails (2); with --max-ratio R, exits 1 when the
# umbrella's ratio by time in the first form measured (the compiled one,
# unless --header-only alone) is over R.
# Usage: bash bench/compile_cost.sh [--max-ratio R] [--rounds N] [--no-count]
#          [--jobs N] [--compiled] [--header-only] [--define NAME[=VALUE]]
#          [--include-dir DIR] [INCLUDE_DIR]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
include_dir=$(cd "$here/.." && pwd)/include
max_ratio=
rounds=5
count=1
jobs=2
compiled=
header_only=
extra=()
while (($#)); do
  case $1 in
    --max-ratio) max_ratio=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --no-count) count=; shift ;;
    --jobs) jobs=$2; shift 2 ;;
    --compiled) compiled=1; shift ;;
    --header-only) header_only=1; shift ;;
    --define) extra+=("-D$2"); shift 2 ;;
    --include-dir) extra+=("-I$2"); shift 2 ;;
    -h | --help)
      awk 'NR > 1 && /^#/ { print substr($0, 3); next } NR > 1 { exit }' "$0"
      exit 0 ;;
    *) include_dir=$1; shift ;;
  esac
done
cxx=${CXX:-g++}
forms=()
if [[ -n $compiled || -z $header_only ]]; then forms+=(compiled); fi
if [[ -n $header_only || -z $compiled ]]; then forms+=(header-only); fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [[ -d $include_dir/xmlfactory/src ]]; then
  src_dir=$include_dir
else
  src_dir=$work/source-include
  mkdir -p "$src_dir/xmlfactory"
  ln -s "$(cd "$include_dir/.." && pwd)/src" "$src_dir/xmlfactory/src"
fi
extra_flags=${extra[*]:-}
form_flags() {  # the library's flags in a form
  case $1 in
    compiled) printf '%s' "${extra_flags:-(none)}" ;;
    header-only) printf '%s' "-DXMLFACTORY_HEADER_ONLY -I$src_dir${extra_flags:+ $extra_flags}" ;;
  esac
}

printf '#include <xmlfactory/xmlfactory.h>\n' >"$work/umbrella.cpp"
printf '#include <xercesc/sax2/DefaultHandler.hpp>\n#include <xercesc/sax2/SAX2XMLReader.hpp>\n' \
  >"$work/xerces.cpp"

# An item is FILE.MEASURE.FORM: umbrella, xerces, realistic or handler;
# syntax, o2 or o0g; compiled or header-only for the library's two files,
# floor for the others. A measure's floor comes first, then the forms.
items=()
for measure in syntax o2 o0g; do
  if [[ $measure == syntax ]]; then floor=xerces library=umbrella; else floor=handler library=realistic; fi
  items+=("$floor.$measure.floor")
  for form in "${forms[@]}"; do items+=("$library.$measure.$form"); done
done

path_of() {
  case $1 in
    umbrella | xerces) printf '%s' "$work/$1.cpp" ;;
    realistic | handler) printf '%s' "$here/compile/$1.cpp" ;;
  esac
}

# The compiler's arguments for an item, one a line; with -E, those that
# preprocess it instead, with the same macros.
arguments() {  # arguments ITEM [-E]
  local file measure form
  IFS=. read -r file measure form <<<"$1"
  local -a args=(-std=c++17)
  case $measure in o2) args+=(-O2) ;; o0g) args+=(-O0 -g) ;; esac
  if [[ ${2-} == -E ]]; then
    args+=(-E)
  elif [[ $measure == syntax ]]; then
    args+=(-fsyntax-only)
  else
    args+=(-c -o "$work/$1.o")
  fi
  case $form in
    compiled) args+=(${extra[@]+"${extra[@]}"}) ;;
    header-only) args+=(-DXMLFACTORY_HEADER_ONLY -I"$src_dir" ${extra[@]+"${extra[@]}"}) ;;
  esac
  printf '%s\n' "${args[@]}" -I"$include_dir" "$(path_of "$file")"
}

compile() {  # compile ITEM [PREFIX...]: failing loudly
  local item=$1 err=$work/err-$BASHPID
  shift
  local -a args
  mapfile -t args < <(arguments "$item")
  if ! "$@" "$cxx" "${args[@]}" 2>"$err"; then
    echo "compile_cost: $cxx failed on $item (${args[*]}):" >&2
    cat "$err" >&2
    exit 2
  fi
}

seconds() {  # seconds ITEM: wall time of one compile
  local start end
  start=$(date +%s.%N)
  compile "$1"
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", e - s }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Timed: one round that warms the file cache, then ROUNDS, all alternating.
load_start=$(cut -d' ' -f1-3 /proc/loadavg)
for item in "${items[@]}"; do
  compile "$item"
  : >"$work/time-$item"
done
for ((i = 0; i < rounds; i++)); do
  for item in "${items[@]}"; do
    seconds "$item" >>"$work/time-$item"
  done
done
load_end=$(cut -d' ' -f1-3 /proc/loadavg)
for item in "${items[@]}"; do
  median <"$work/time-$item" >"$work/median-$item"
  mapfile -t args < <(arguments "$item" -E)
  "$cxx" "${args[@]}" | wc -l >"$work/lines-$item"
done

# The instructions of cc1plus on one item, into ir-ITEM.
count_one() {  # count_one ITEM
  local out=$work/cg-$1
  mkdir "$out"
  compile "$1" valgrind --tool=callgrind --trace-children=yes \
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
  for item in realistic.o2.header-only realistic.o2.compiled \
    realistic.o0g.header-only realistic.o0g.compiled handler.o2.floor \
    handler.o0g.floor umbrella.syntax.header-only umbrella.syntax.compiled \
    xerces.syntax.floor; do
    [[ " ${items[*]} " == *" $item "* ]] || continue
    count_one "$item" &
    if ((++running >= jobs)); then
      wait -n || exit 2
      ((running--))
    fi
  done
  while ((running > 0)); do
    wait -n || exit 2
    ((running--))
  done
  count_load_end=$(cut -d' ' -f1-3 /proc/loadavg)
  counted=1
fi

grouped() {  # grouped N [SUFFIX]: N in groups of three digits
  awk -v n="$1" -v suffix="${2-}" 'BEGIN {
    out = ""
    while (length(n) > 3) {
      out = "," substr(n, length(n) - 2) out; n = substr(n, 1, length(n) - 3)
    }
    print n out suffix }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / b }'; }

row() {  # row ITEM FLOOR-ITEM: one line of the table
  local file measure form label seconds ir=- ir_ratio=- time_ratio=-
  IFS=. read -r file measure form <<<"$1"
  case $measure in syntax) measure=-fsyntax-only ;; o2) measure='-O2 -c' ;; o0g) measure='-O0 -g -c' ;; esac
  case $file in
    umbrella) label='<xmlfactory/xmlfactory.h>' ;;
    xerces) label='Xerces SAX2 headers' ;;
    *) label=$file.cpp ;;
  esac
  seconds=$(cat "$work/median-$1")
  [[ $1 == "$2" ]] || time_ratio=$(ratio "$seconds" "$(cat "$work/median-$2")")
  if [[ -n $counted ]]; then
    ir=$(grouped "$(awk '{ printf "%.0f", $1 / 1e6 }' "$work/ir-$1")" M)
    [[ $1 == "$2" ]] || ir_ratio=$(ratio "$(cat "$work/ir-$1")" "$(cat "$work/ir-$2")")
  fi
  printf '| %s | %s | %s | %.3f s | %s | %s | %s | %s |\n' "$measure" "$label" "$form" \
    "$seconds" "$time_ratio" "$ir" "$ir_ratio" "$(grouped "$(cat "$work/lines-$1")")"
}

printf 'compiler: %s (%s); include dir: %s\n' "$("$cxx" --version | head -1)" "$cxx" "$include_dir"
for form in "${forms[@]}"; do printf '%s form, library flags: %s\n' "$form" "$(form_flags "$form")"; done
printf '| measure | file | form | seconds | ratio | instructions | ratio | preprocessed lines |\n'
printf '|---|---|---|---|---|---|---|---|\n'
for item in "${items[@]}"; do
  if [[ $item == *.floor ]]; then floor=$item; fi
  row "$item" "$floor"
done
printf 'ratios: to the floor row above; seconds: medians of %d rounds; load at start %s, at end %s (%d cores)\n' \
  "$rounds" "$load_start" "$load_end" "$(nproc)"
if [[ -n $counted ]]; then
  printf 'instructions: callgrind, the compiler proper (cc1plus) alone, %d at once; load at start %s, at end %s\n' \
    "$jobs" "$count_load_start" "$count_load_end"
else
  printf 'instructions: %s\n' "$not_counted"
fi

ratio=$(awk -v a="$(cat "$work/median-umbrella.syntax.${forms[0]}")" \
  -v b="$(cat "$work/median-xerces.syntax.floor")" 'BEGIN { printf "%.4f", a / b }')
if [[ -n $max_ratio ]] && awk -v r="$ratio" -v m="$max_ratio" 'BEGIN { exit !(r > m) }'; then
  printf 'over the limit of %sx (%s umbrella, %.2fx)\n' "$max_ratio" "${forms[0]}" "$ratio"
  exit 1
fi
