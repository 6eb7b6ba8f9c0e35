#!/usr/bin/env bash
# Builds the example program of examples/menu as another project would and
# checks what it prints against examples/menu/expected.txt: either against
# the package that BUILD_DIR installs into a temporary prefix (find_package),
# or against this source tree through add_subdirectory.
# Usage: consumer_check.sh package|subdirectory SOURCE_DIR BUILD_DIR
set -euo pipefail
mode=$1 source=$(realpath "$2") build=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
flags=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Wpedantic -Werror")

case $mode in
  package)
    cmake --install "$build" --prefix "$work/prefix" >/dev/null
    for file in include/xmlfactory/factory_using_xml.h \
        include/xmlfactory/creator_using_xml.h include/xmlfactory/create_error.h \
        lib/cmake/xmlfactory/xmlfactoryConfigVersion.cmake bin/widgets; do
      [[ -f $work/prefix/$file ]] || { echo "not installed: $file"; exit 1; }
    done
    flags+=("-DCMAKE_PREFIX_PATH=$work/prefix")
    ;;
  subdirectory)
    flags+=("-DXMLFACTORY_SOURCE_DIR=$source")
    ;;
  *) echo "unknown mode $mode"; exit 2 ;;
esac

cmake -S "$source/examples/menu" -B "$work/menu" "${flags[@]}" >"$work/log" 2>&1 ||
  { cat "$work/log"; exit 1; }
cmake --build "$work/menu" -j 2 >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
if [[ $mode == subdirectory && -e $work/menu/xmlfactory/tests ]]; then
  echo "the tests are built when the project is not the top-level one"
  exit 1
fi
"$work/menu/menu" > "$work/out"
diff -u "$source/examples/menu/expected.txt" "$work/out"
echo "menu built through $mode: output as expected"
