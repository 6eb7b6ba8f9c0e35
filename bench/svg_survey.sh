#!/usr/bin/env bash
# How many real SVG files an SVG vocabulary written on the library loads:
# installs the Debian 12 icon themes and clip art listed below, builds
# bench/svg_survey in build/svg-survey, and loads every *.svg file that those
# packages install (links left out: they name files already counted) with the
# library's strict defaults, with the lenient options on, and with each of
# those options alone left off. xmllint --noout --nonet reads the same files
# as the yardstick. Prints the counts of files, of files each reader
# accepts, and of refusals by the cause of their first error, strict and
# lenient; then, for each option, the files that need it (refused with it
# alone off, loaded with all on), which a strict first error can hide; then
# the counts by package. The line of each file in each mode (PATH, then ok
# or the cause and the first error) is kept in build/svg-survey/survey/:
# MODE.tsv (a file that loaded with warnings has the first of them after
# ok), and xmllint.tsv (PATH, then ok or fail). A file on which
# svg_survey dies is recorded as "crash" and the run goes on. Not part of
# the tests or of CI.
# Usage: bash bench/svg_survey.sh
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
echo "load at start: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores)"

# Fifteen packages, all installing SVG files: icon themes of every style
# and age, clip art, flags and Inkscape's symbol sets.
packages=(
  adwaita-icon-theme
  breeze-icon-theme
  papirus-icon-theme
  tango-icon-theme
  numix-icon-theme
  numix-icon-theme-circle
  elementary-xfce-icon-theme
  faba-icon-theme
  paper-icon-theme
  mate-icon-theme
  sugar-icon-theme
  bootstrap-icons
  openclipart-svg
  iso-flags-svg
  inkscape-open-symbols
)

scripts/install-deps.sh libxml2-utils "${packages[@]}"

# What was built: the commit, and whether the library had edits beyond it.
commit=$(git log -1 --format='%h %s' | cut -c1-60)
edited=$(git status --porcelain -- include | wc -l)
build=build/svg-survey
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DXMLFACTORY_TESTS=OFF \
  -DXMLFACTORY_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target svg_survey >/dev/null
survey=$PWD/$build/svg_survey
work=$build/survey
mkdir -p "$work"
prepared=$SECONDS

# Every *.svg file of the packages once, with its package: PACKAGE<TAB>PATH.
for p in "${packages[@]}"; do
  dpkg -L "$p" | grep '\.svg$' | while IFS= read -r f; do
    if [[ -f $f && ! -L $f ]]; then printf '%s\t%s\n' "$p" "$f"; fi
  done
done | awk -F'\t' '!seen[$2]++' > "$work/files.tsv"
cut -f2 "$work/files.tsv" > "$work/paths.txt"
total=$(wc -l < "$work/paths.txt")

# run MODE: the lines of svg_survey MODE for every file, in MODE.tsv. When
# the program dies on a file (by a signal), that file is recorded as a
# crash and the program starts again at the next one.
run() {
  local mode=$1 out=$work/$1.tsv written=0 status
  : > "$out"
  : > "$work/$mode.log"
  while ((written < total)); do
    status=0
    tail -n +"$((written + 1))" "$work/paths.txt" |
      "$survey" "$mode" >> "$out" 2>> "$work/$mode.log" || status=$?
    ((status == 0)) && break
    if ((status <= 128)); then
      echo "svg_survey $mode failed with status $status" >&2
      return 1
    fi
    written=$(wc -l < "$out")
    printf '%s\tcrash\tkilled by signal %d\n' \
      "$(sed -n "$((written + 1))p" "$work/paths.txt")" $((status - 128)) >> "$out"
    written=$((written + 1))
  done
}

# xmllint in batches; a file it said anything about is read again alone.
# It refuses a file when it fails or reports an error: a namespace error
# (an undeclared prefix) leaves its exit status 0.
yardstick() {
  xargs -d '\n' xmllint --noout --nonet < "$work/paths.txt" 2> "$work/xmllint.err" || true
  awk 'NR == FNR { listed[$0] = 1; next }
       match($0, /:[0-9]+: /) && (substr($0, 1, RSTART - 1) in listed) {
         said[substr($0, 1, RSTART - 1)] = 1
       }
       match($0, /external entity "[^"]*"/) {
         name = substr($0, RSTART + 17, RLENGTH - 18)
         if (name in listed) said[name] = 1
       }
       END { for (name in said) print name }' "$work/paths.txt" "$work/xmllint.err" |
    while IFS= read -r f; do
      if ! said=$(xmllint --noout --nonet "$f" 2>&1) || [[ $said == *" error : "* ]]; then
        printf '%s\n' "$f"
      fi
    done > "$work/xmllint.failed"
  awk 'NR == FNR { failed[$0] = 1; next }
       { print $0 "\t" (($0 in failed) ? "fail" : "ok") }' \
    "$work/xmllint.failed" "$work/paths.txt" > "$work/xmllint.tsv"
}

# Two runs at a time, one per core, beside xmllint.
options=(dtd namespace entities ids references)
runs() {
  local mode pids=() pid
  for mode in strict lenient "${options[@]/#/lenient-no-}"; do
    if ((${#pids[@]} == 2)); then wait "${pids[0]}"; pids=("${pids[1]}"); fi
    run "$mode" & pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
}
runs & runs_pid=$!
yardstick
wait "$runs_pid"

echo "built at commit $commit"
((edited == 0)) || echo "with uncommitted edits to $edited files under include/"

# The table, from the lines of each file: one row for the files, one for
# each reader's acceptances, one for each cause.
awk -F'\t' -v total="$total" '
  FILENAME ~ /xmllint.tsv$/ { if ($2 == "ok") ++lint; else lintFail[$1] = 1; next }
  FILENAME ~ /strict.tsv$/ { mode = "strict" }
  FILENAME ~ /lenient.tsv$/ { mode = "lenient" }
  {
    if ($2 == "ok") { ++loaded[mode]; if (NF > 2) ++warned[mode]; next }
    ++cause[$2, mode]; causes[$2] = 1
    if (!($1 in lintFail)) ++beyondLint[mode]
  }
  END {
    pct = "%-32s %8d %6.2f%%\n"
    printf "%-32s %8d\n", "files", total
    printf pct, "accepted by xmllint", lint, 100 * lint / total
    printf pct, "loaded, strict", loaded["strict"], 100 * loaded["strict"] / total
    printf pct, "loaded, lenient", loaded["lenient"], 100 * loaded["lenient"] / total
    printf "%-32s %8d\n", "  of which with warnings", warned["lenient"]
    printf "\n%-32s %8s %8s\n", "refused by cause", "strict", "lenient"
    n = 0
    for (c in causes) names[++n] = c
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && names[j] < names[j - 1]; --j) {
      t = names[j]; names[j] = names[j - 1]; names[j - 1] = t
    }
    for (i = 1; i <= n; ++i) {
      printf "%-32s %8d %8d\n", "  " names[i], cause[names[i], "strict"],
        cause[names[i], "lenient"]
    }
    printf "%-32s %8d %8d\n", "  refused, yet xmllint accepts",
      beyondLint["strict"], beyondLint["lenient"]
  }' "$work/xmllint.tsv" "$work/strict.tsv" "$work/lenient.tsv"

# The files that need each option.
printf '\n%-32s %8s  %s\n' "needs the option (off: refused)" files causes
for option in "${options[@]}"; do
  awk -F'\t' -v option="$option" '
    NR == FNR { if ($2 == "ok") loaded[$1] = 1; next }
    $2 != "ok" && ($1 in loaded) { ++n; ++cause[$2] }
    END {
      list = ""
      for (c in cause) list = list " " c " " cause[c]
      printf "%-32s %8d %s\n", "  " option, n, list
    }' "$work/lenient.tsv" "$work/lenient-no-$option.tsv"
done

# The same by package.
printf '\n%-28s %7s %8s %8s %8s\n' package files xmllint strict lenient
paste "$work/files.tsv" <(cut -f2 "$work/xmllint.tsv") <(cut -f2 "$work/strict.tsv") \
  <(cut -f2 "$work/lenient.tsv") |
  awk -F'\t' '
    !($1 in files) { order[++n] = $1 }
    { ++files[$1]; lint[$1] += $3 == "ok"; strict[$1] += $4 == "ok"
      lenient[$1] += $5 == "ok" }
    END {
      for (i = 1; i <= n; ++i) {
        p = order[i]
        printf "%-28s %7d %8d %8d %8d\n", p, files[p], lint[p], strict[p], lenient[p]
      }
    }'
echo "load at end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "took $((SECONDS - start))s ($((SECONDS - prepared))s after installing and building)"
