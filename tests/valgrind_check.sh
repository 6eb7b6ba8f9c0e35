#!/usr/bin/env bash
# Runs PROGRAM under valgrind memcheck on one document per way the run can
# end, each as widgets.xml in a folder of its own. Any memory error, or memory
# definitely or indirectly lost, fails the check.
# Usage: valgrind_check.sh PROGRAM LOCPATH SUPPRESSIONS
set -uo pipefail
program=$(realpath "$1")
export LOCPATH=$(realpath "$2")
suppressions=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

nested() { local n=$1; printf '<Window>%.0s' $(seq "$n"); printf '</Window>%.0s' $(seq "$n"); }

declare -A documents=(
  [listing]='<Window name="設定"><TextLabel name="見出し" text="x"/><TextLabel name="l" text="t"><Window/></TextLabel></Window>'
  [unknown_key]='<Window><TextLabel/><Window><Button/></Window></Window>'
  [malformed]='<Window><TextLabel></Window>'
  [bad_content_model]='<!DOCTYPE Window [<!ELEMENT Window (a, (b | c)?>]><Window/>'
  [entity]='<!DOCTYPE Window [<!ENTITY e "x">]><Window name="&e;"/>'
  [too_deep]=$(nested 10001)
)
passed=0 failed=0
run() {
  local name=$1 dir=$work/$1
  if (cd "$dir" && valgrind -q --leak-check=full --errors-for-leak-kinds=definite,indirect \
        --show-leak-kinds=definite,indirect --suppressions="$suppressions" \
        --error-exitcode=1 "$program" >/dev/null 2>"$dir.err"); then
    passed=$((passed + 1)); echo "ok      $name: $(head -c 80 "$dir.err" | head -n 1)"
  else
    failed=$((failed + 1)); echo "FAILED  $name"; cat "$dir.err"
  fi
}
for name in "${!documents[@]}"; do
  mkdir "$work/$name" && printf '%s' "${documents[$name]}" > "$work/$name/widgets.xml"
  run "$name"
done
mkdir "$work/missing_file" && run missing_file
mkdir -p "$work/folder/widgets.xml" && run folder
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
