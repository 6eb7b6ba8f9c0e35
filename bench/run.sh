#!/usr/bin/env bash
# Times `widgets` against the floor that any program printing the same
# listing with a flush after each line must spend: Xerces-C's SAX2Count,
# which only parses, plus bench/write_lines, which writes the document's own
# listing back one write(2) per line. ROUNDS rounds (default 5), each timing
# the three programs three times with hyperfine, alternating, every output
# into a pipe. Prints the medians, the ratios to the floor and to SAX2Count,
# the peak memory of widgets and SAX2Count, and how the time scales from 1M
# to 4M widgets.
# Then the library's own cost: bench/build_bench builds mixed 1M without
# printing, with the factory (with the program's class creators, and with
# callable ones) and with a SAX2 handler written by hand, and the same on a
# document with text in every element, both collecting the text. The
# program's true floor is that handler's build plus the write-back. Then
# many small documents (5, 20 and 200 widgets, held in memory, a million
# widgets in all), built by the factory and by the handler with one reader
# kept for all its builds. Then a million elements with three
# integer attributes, read through Element::get<int>, by hand with
# std::from_chars, and bound to members by a declaration. BASELINE names
# another build of
# widgets to time beside it. The machine's load is printed at the start and
# at the end.
# Usage: bash bench/run.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
echo "load at start: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores)"

scripts/install-deps.sh hyperfine libxerces-c-samples jq
locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$' || localedef -i ja_JP -f UTF-8 ja_JP.UTF-8

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DXMLFACTORY_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)" \
  --target widgets make_document write_lines build_bench >/dev/null
# WIDGETS names another build of the program to time instead.
widgets=${WIDGETS:-$PWD/build/release/widgets}
write_lines=$PWD/build/release/write_lines
build_bench=$PWD/build/release/build_bench
work=$PWD/build/bench
mkdir -p "$work"

# document NAME SHAPE COUNT: a folder holding the document as widgets.xml and
# its listing as listing.txt; NAME joins the names to time.
names=()
document() {
  names+=("$1")
  mkdir -p "$work/$1"
  [[ -s "$work/$1/widgets.xml" ]] ||
    build/release/make_document "$2" "$3" > "$work/$1/widgets.xml"
  (cd "$work/$1" && "$widgets" > listing.txt)
}
document mixed-1m mixed 1000000
document mixed-4m mixed 4000000
document flat-1m flat 1000000
document deep deep 9999
document attrs-100k attrs 100000
document wide-400k wide 400000

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# time_commands NAME LABEL=COMMAND...: runs the rounds in folder NAME, each
# timing the commands alternately; leaves the times of each in
# NAME/LABEL.times.
time_commands() {
  local dir=$work/$1 labels=() commands=() pair i
  shift
  for pair in "$@"; do
    labels+=("${pair%%=*}"); commands+=("${pair#*=}")
    : > "$dir/${pair%%=*}.times"
  done
  for ((round = 1; round <= rounds; ++round)); do
    (cd "$dir" && hyperfine -N --output=pipe --warmup 1 --runs 3 --style none \
      --export-json run.json "${commands[@]}" >/dev/null 2>&1)
    for i in "${!labels[@]}"; do
      jq -r ".results[$i].times[]" "$dir/run.json" >> "$dir/${labels[$i]}.times"
    done
  done
}

# times NAME: the program, SAX2Count and the write-back in folder NAME.
times() {
  time_commands "$1" widgets="$widgets" sax2count="SAX2Count widgets.xml" \
    write_lines="$write_lines listing.txt"
}

# peak NAME COMMAND...: the peak memory of COMMAND in folder NAME, in MiB.
peak() {
  local dir=$work/$1
  shift
  echo $(( $(cd "$dir" && /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1) / 1024 ))
}

printf '%-10s %9s %9s %9s %9s %7s %8s %9s %9s\n' document widgets SAX2Count \
  write floor "/floor" /SAX2C "peak MiB" "SAX2C MiB"
for name in "${names[@]}"; do
  times "$name"
  w=$(median < "$work/$name/widgets.times")
  s=$(median < "$work/$name/sax2count.times")
  l=$(median < "$work/$name/write_lines.times")
  floor=$(awk -v a="$s" -v b="$l" 'BEGIN { print a + b }')
  printf '%-10s %8.3fs %8.3fs %8.3fs %8.3fs %6sx %7sx %9d %9d\n' "$name" "$w" "$s" \
    "$l" "$floor" "$(ratio "$w" "$floor")" "$(ratio "$w" "$s")" \
    "$(peak "$name" "$widgets")" "$(peak "$name" SAX2Count widgets.xml)"
done
w1=$(median < "$work/mixed-1m/widgets.times")
w4=$(median < "$work/mixed-4m/widgets.times")
printf 'scaling 1M -> 4M: %sx\n' "$(ratio "$w4" "$w1")"

# The library's own cost, against the build a caller would write by hand.
names=()
document text-1m text 1000000
mixed=(widgets="$widgets" factory="$build_bench factory widgets.xml"
  callable="$build_bench callable widgets.xml"
  handler="$build_bench handler widgets.xml"
  write_lines="$write_lines listing.txt")
[[ -n ${BASELINE:-} ]] && mixed+=(baseline="$BASELINE")
time_commands mixed-1m "${mixed[@]}"
time_commands text-1m factory="$build_bench factory-text widgets.xml" \
  handler="$build_bench handler-text widgets.xml"
m() { median < "$work/$1/$2.times"; }
printf '\n%-10s %9s %9s %9s\n' build factory handler /handler
printf '%-10s %8.3fs %8.3fs %8sx\n' mixed-1m "$(m mixed-1m factory)" \
  "$(m mixed-1m handler)" "$(ratio "$(m mixed-1m factory)" "$(m mixed-1m handler)")"
printf '%-10s %8.3fs %8.3fs %8sx   (callable creators)\n' mixed-1m \
  "$(m mixed-1m callable)" "$(m mixed-1m handler)" \
  "$(ratio "$(m mixed-1m callable)" "$(m mixed-1m handler)")"
printf '%-10s %8.3fs %8.3fs %8sx   (both collecting all text)\n' text-1m \
  "$(m text-1m factory)" "$(m text-1m handler)" \
  "$(ratio "$(m text-1m factory)" "$(m text-1m handler)")"
true_floor=$(awk -v a="$(m mixed-1m handler)" -v b="$(m mixed-1m write_lines)" \
  'BEGIN { print a + b }')
printf 'mixed-1m: widgets %.3fs, true floor (handler + write-back) %.3fs: %sx\n' \
  "$(m mixed-1m widgets)" "$true_floor" "$(ratio "$(m mixed-1m widgets)" "$true_floor")"
if [[ -n ${BASELINE:-} ]]; then
  printf 'mixed-1m: widgets %.3fs, baseline %.3fs: %sx\n' "$(m mixed-1m widgets)" \
    "$(m mixed-1m baseline)" "$(ratio "$(m mixed-1m widgets)" "$(m mixed-1m baseline)")"
fi

# Many small documents, each built a million widgets' worth of times.
printf '\n%-10s %9s %9s %9s\n' small factory handler /handler
for n in 5 20 200; do
  mkdir -p "$work/small-$n"
  time_commands "small-$n" factory="$build_bench small-factory $n" \
    handler="$build_bench small-handler $n"
  printf '%-10s %8.3fs %8.3fs %8sx\n' "$n widgets" "$(m "small-$n" factory)" \
    "$(m "small-$n" handler)" \
    "$(ratio "$(m "small-$n" factory)" "$(m "small-$n" handler)")"
done

# Typed attribute values against the same values read by hand.
names=()
mkdir -p "$work/points-1m"
[[ -s "$work/points-1m/points.xml" ]] ||
  build/release/make_document points 1000000 > "$work/points-1m/points.xml"
time_commands points-1m get="$build_bench points-get points.xml" \
  hand="$build_bench points-hand points.xml" \
  declared="$build_bench points-declared points.xml"
printf '\n%-10s %9s %9s %9s\n' values get hand /hand
printf '%-10s %8.3fs %8.3fs %8sx\n' points-1m "$(m points-1m get)" \
  "$(m points-1m hand)" "$(ratio "$(m points-1m get)" "$(m points-1m hand)")"
printf '%-10s %8.3fs %8.3fs %8sx   (declared and bound against get)\n' \
  declared "$(m points-1m declared)" "$(m points-1m get)" \
  "$(ratio "$(m points-1m declared)" "$(m points-1m get)")"
echo "load at end: $(cut -d' ' -f1-3 /proc/loadavg)"
