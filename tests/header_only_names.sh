#!/usr/bin/env bash
# Compiles every public header in the header-only form with a folder of
# decoys first on the include path: a file under the relative name of each
# source of src/ (text/utf8.cpp, build/build_core.h ...), each an #error, as
# a user's own src/ could hold. Passes only when every source is reached by
# its own name, <xmlfactory/src/...>, never by a decoy.
# Usage: header_only_names.sh SOURCE_DIR SOURCES_INCLUDE_DIR CXX
set -euo pipefail
source=$1 sources=$2 cxx=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$source/src" && find . -type f) | while read -r file; do
  mkdir -p "$work/decoy/$(dirname "$file")"
  echo "#error \"a file of the user's stood in for $file\"" >"$work/decoy/$file"
done
(cd "$source/include" && find xmlfactory -name '*.h') |
  sed 's/.*/#include <&>/' >"$work/all.cpp"
"$cxx" -std=c++17 -fsyntax-only -DXMLFACTORY_HEADER_ONLY -I"$work/decoy" \
  -I"$source/include" -I"$sources" "$work/all.cpp"
echo "header_only_names: no decoy reached"
