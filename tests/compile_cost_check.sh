#!/usr/bin/env bash
# Runs bench/compile_cost.sh for one round without counts, through a
# compiler that logs each call, and checks that it ends well and prints a row
# for each file and form, that each compile of a header-only row (as logged)
# had XMLFACTORY_HEADER_ONLY and the folder of the sources (one that links
# them as xmlfactory/src) and each other compile
# neither, and that the header-only umbrella and user's file preprocess to
# more lines than the compiled ones, since they hold the sources.
# Usage: compile_cost_check.sh SCRIPT CXX
set -euo pipefail
script=$(realpath "$1") cxx=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "compile_cost_check: $*" >&2; exit 1; }

cat >"$work/cxx" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$work/log"
exec "$cxx" "\$@"
EOF
chmod +x "$work/cxx"
out=$(CXX=$work/cxx bash "$script" --rounds 1 --no-count) || fail "the script failed"
printf '%s\n' "$out"
# The folder that the header-only form takes the sources from, as the
# script says: one that holds them as xmlfactory/src.
src=$(printf '%s\n' "$out" |
  sed -n 's/^header-only form, library flags: -DXMLFACTORY_HEADER_ONLY -I\([^ ]*\).*/\1/p')
[[ -n $src && $src == */source-include ]] ||
  fail "the header-only form takes no folder of sources: '$src'"
printf '%s\n' "$out" | grep -qx 'instructions: not counted (--no-count)' ||
  fail "no line that says the counts are left out"

# field MEASURE FILE FORM N: the Nth cell of that row, which must be there
# once, with a time, a ratio but for the floor, no counts and a line count.
field() {
  local rows
  rows=$(printf '%s\n' "$out" | awk -F' [|] ' -v m="$1" -v f="$2" -v form="$3" \
    '$1 == "| " m && $2 == f && $3 == form')
  [[ $(printf '%s\n' "$rows" | grep -c .) == 1 ]] || fail "not one row for $1, $2, $3"
  local ratio='[0-9]+[.][0-9]{2}x'
  [[ $3 == floor ]] && ratio=-
  printf '%s\n' "$rows" | grep -Eqx "[|] $1 [|] $2 [|] $3 [|] [0-9]+[.][0-9]{3} s [|] $ratio [|] - [|] - [|] [0-9,]+ [|]" ||
    fail "bad row: $rows"
  printf '%s\n' "$rows" | awk -F' [|] ' -v n="$4" '{ sub(/ [|]$/, ""); gsub(/,/, "", $n); print $n }'
}
for measure in -fsyntax-only '-O2 -c' '-O0 -g -c'; do
  if [[ $measure == -fsyntax-only ]]; then
    floor='Xerces SAX2 headers' library='<xmlfactory/xmlfactory.h>'
  else
    floor=handler.cpp library=realistic.cpp
  fi
  field "$measure" "$floor" floor 8 >/dev/null
  compiled=$(field "$measure" "$library" compiled 8)
  header_only=$(field "$measure" "$library" header-only 8)
  ((header_only > compiled)) ||
    fail "$measure $library: header-only $header_only lines, compiled $compiled"
done

# Each compile of the library's files, one to warm and one timed, in each
# form, and none of the floor's in the header-only form.
for file in umbrella.cpp realistic.cpp xerces.cpp handler.cpp; do
  for measure in -fsyntax-only '-O2 -c' '-O0 -g -c'; do
    awk -v file="$file" -v measure="$measure" -v src="-I$src" '
      index($0, "/" file) && index($0, " " measure " ") {
        define = index($0, " -DXMLFACTORY_HEADER_ONLY ") > 0
        include = index($0, " " src " ") > 0
        if (define != include) { print "mixed"; next }
        print define ? "header-only" : "compiled"
      }' "$work/log" | sort | uniq -c | sed 's/^ *//' >"$work/calls"
    case $file:$measure in
      umbrella.cpp:-fsyntax-only | realistic.cpp:-O*) expected=$'2 compiled\n2 header-only' ;;
      xerces.cpp:-fsyntax-only | handler.cpp:-O*) expected='2 compiled' ;;
      *) expected= ;;
    esac
    [[ $(cat "$work/calls") == "$expected" ]] ||
      fail "$file $measure compiled as: $(tr "\n" ";" <"$work/calls") not as: $(tr "\n" ";" <<<"$expected")"
  done
done
