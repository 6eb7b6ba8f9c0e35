#!/usr/bin/env bash
# Prints the library's files and lines as a Markdown table, the tables of
# docs/architecture.md: without a commit, by part of the working tree (the
# parts of that note's table "Parts and layers"); with one, by folder of
# that commit's tree, which may predate the parts.
# Usage: scripts/line_counts.sh [COMMIT]
set -euo pipefail
cd "$(dirname "$0")/.."
rev=${1:-}
if [[ -n $rev ]]; then
  list() { git ls-tree -r --name-only "$rev" include/xmlfactory src; }
  lines() { git show "$rev:$1" | wc -l; }
else
  exec python3 tests/include_layers.py --lines .
fi
echo "| Folder | Files | Lines | Largest file |"
echo "|---|---:|---:|---|"
list | while read -r path; do
  printf '%s %s %s\n' "${path%/*}" "$(lines "$path")" "${path##*/}"
done | sort -k1,1 -k2,2nr | awk '
  $1 != folder { if (folder != "") row(); folder = $1; files = 0; sum = 0;
                 largest = $3 " (" $2 ")" }
  { files++; sum += $2; all += $2; count++ }
  function row() { printf "| `%s/` | %d | %d | %s |\n", folder, files, sum,
                   largest }
  END { if (folder != "") row();
        printf "| all | %d | %d | |\n", count, all }'
