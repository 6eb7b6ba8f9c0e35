#!/usr/bin/env bash
# Uses the library as another project would, and checks what it gets.
#   package: configures, builds and installs the library alone into a
#     temporary prefix, checks the installed files, then builds
#     examples/menu against it with find_package and with pkg-config from a
#     plain Makefile, and diffs its output with examples/menu/expected.txt;
#     builds examples/scene against it too and diffs its output. Then the
#     same with the shared library, whose SONAME and exports it checks, and
#     with the header-only form installed. In each, menu links the shared
#     library exactly where it was installed, the header-only form is there
#     as xmlfactory::header_only, and find_package takes only version 3.x
#     and the components installed.
#   subdirectory: builds examples/menu with this tree added through
#     add_subdirectory, and checks that nothing else of ours is configured,
#     built or installed; then again in the header-only form.
#   matrix: compiles the consumer units of tests/consumer with g++ and
#     clang++-14, in C++17 and C++20, with strict warnings as errors and the
#     headers and sources through -I in the header-only form, then linked
#     against the shared library (C++17) and the static one (C++20), runs
#     them, and
#     checks that a derived factory reaches
#     its protected hooks and every public call, but neither overrides nor
#     calls a callback of the parser, is no Xerces handler, overrides no
#     build call, and that no caller reaches a hook.
# Usage: consumer_check.sh package|subdirectory|matrix SOURCE_DIR
set -euo pipefail
mode=$1 source=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
strict=(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Werror)

# Runs a command quietly; shows its output when it fails.
quiet() { "$@" >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }; }

check_menu() {
  "$1" >"$work/out"
  diff -u "$source/examples/menu/expected.txt" "$work/out"
}

# Runs the scene program on its files; it fails on the broken ones.
check_scene() {
  "$source/examples/scene/run.sh" "$1" >"$work/out" || true
  diff -u "$source/examples/scene/expected.txt" "$work/out"
}

# find_probe PREFIX found|refused VERSION [COMPONENT]: whether
# find_package(xmlfactory VERSION COMPONENTS COMPONENT) finds the package
# installed in PREFIX.
find_probe() {
  local prefix=$1 expected=$2 version=$3 component=${4:-} got=found
  mkdir -p "$work/probe"
  cat >"$work/probe/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(probe LANGUAGES CXX)
find_package(xmlfactory $version CONFIG REQUIRED ${component:+COMPONENTS $component})
EOF
  rm -rf "$work/probe/build"
  cmake -S "$work/probe" -B "$work/probe/build" "-DCMAKE_PREFIX_PATH=$prefix" \
    >"$work/log" 2>&1 || got=refused
  [[ $got == "$expected" ]] || {
    cat "$work/log"
    echo "find_package(xmlfactory $version $component) in $prefix: $got"; exit 1
  }
}

case $mode in
  package)
    major=$(sed -n 's/^#define XMLFACTORY_VERSION_MAJOR \([0-9]*\)$/\1/p' \
      "$source/include/xmlfactory/version.h")
    # install_and_use FORM CMAKE_ARGS...: installs the library built with
    # CMAKE_ARGS into $work/FORM, and builds and runs the examples on it.
    install_and_use() {
      local form=$1 prefix=$work/$1 build=$work/lib-$1
      shift
      rm -rf "$work/menu" "$work/scene" "$work/make"
      quiet cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release \
        -DXMLFACTORY_PROGRAM=OFF -DXMLFACTORY_TESTS=OFF -DXMLFACTORY_BENCH=OFF \
        -DXMLFACTORY_INSTALL=ON -DCMAKE_INSTALL_LIBDIR=lib "$@"
      quiet cmake --build "$build" -j 2
      quiet cmake --install "$build" --prefix "$prefix"
      local pc=lib/pkgconfig/xmlfactory.pc library=lib/libxmlfactory.a
      [[ $form == shared ]] && library=lib/libxmlfactory.so.$major
      [[ $form == header-only ]] && pc=share/pkgconfig/xmlfactory.pc library=
      local static_pc=
      [[ $form == static ]] && static_pc=lib/pkgconfig/xmlfactory-static.pc
      for file in include/xmlfactory/factory_using_xml.h \
          share/pkgconfig/xmlfactory-header-only.pc \
          include/xmlfactory/version.h include/xmlfactory/detail/parse_memory.h \
          include/xmlfactory/src/input/reader.cpp \
          share/cmake/xmlfactory/xmlfactoryConfig.cmake \
          share/cmake/xmlfactory/xmlfactoryConfigVersion.cmake \
          $pc $static_pc $library share/doc/xmlfactory/LICENSE; do
        [[ -f $prefix/$file ]] || { echo "$form: not installed: $file"; exit 1; }
      done
      if [[ -e $prefix/bin ]] || { [[ $form == header-only ]] &&
          find "$prefix/lib" -name 'libxmlfactory*' 2>/dev/null | grep -q .; }; then
        echo "the library alone ($form) installed more:"; find "$prefix"; exit 1
      fi
      quiet cmake -S "$source/examples/menu" -B "$work/menu" \
        -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS=${strict[*]}" \
        "-DCMAKE_PREFIX_PATH=$prefix"
      quiet cmake --build "$work/menu"
      check_menu "$work/menu/menu"
      local linked=no
      readelf -d "$work/menu/menu" | grep -qF "[libxmlfactory.so.$major]" && linked=yes
      [[ $linked == yes && $form == shared || $linked == no && $form != shared ]] ||
        { echo "$form: menu links the shared library: $linked"; exit 1; }
      # Each install has the header-only form beside it.
      quiet cmake -S "$source/examples/menu" -B "$work/menu-header-only" \
        -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS=${strict[*]}" \
        "-DCMAKE_PREFIX_PATH=$prefix" -DMENU_XMLFACTORY=xmlfactory::header_only
      quiet cmake --build "$work/menu-header-only"
      check_menu "$work/menu-header-only/menu"
      rm -rf "$work/menu-header-only"
      # find_package takes the same major version, at most this one, and
      # only the components installed.
      for version in "$major" "$major.0"; do
        find_probe "$prefix" found "$version"
      done
      for version in "$((major - 1))" "$((major + 1))" "$major.1"; do
        find_probe "$prefix" refused "$version"
      done
      local component
      for component in shared static header_only; do
        if [[ $component == header_only || $component == "$form" ]]; then
          find_probe "$prefix" found "$major" "$component"
        else
          find_probe "$prefix" refused "$major" "$component"
        fi
      done
      quiet cmake -S "$source/examples/scene" -B "$work/scene" \
        -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS=${strict[*]}" \
        "-DCMAKE_PREFIX_PATH=$prefix"
      quiet cmake --build "$work/scene"
      check_scene "$work/scene/scene"
      mkdir "$work/make"
      cp "$source/examples/menu/menu.cpp" "$source/examples/menu/Makefile" \
        "$work/make"
      PKG_CONFIG_PATH=$prefix/${pc%/*} quiet make -C "$work/make"
      LD_LIBRARY_PATH=$prefix/lib check_menu "$work/make/menu"
    }
    install_and_use static
    install_and_use shared -DBUILD_SHARED_LIBS=ON
    soname=$(readelf -d "$work/shared/lib/libxmlfactory.so" |
      sed -n 's/.*Library soname: \[\(.*\)\]$/\1/p')
    [[ $soname == "libxmlfactory.so.$major" ]] ||
      { echo "SONAME is '$soname', not libxmlfactory.so.$major"; exit 1; }
    # The library's own helpers stay hidden: only what it marks is exported.
    if nm -DC --defined-only "$work/shared/lib/libxmlfactory.so" |
        grep -q ExternalDtdIgnored; then
      echo "the shared library exports its hidden helpers"; exit 1
    fi
    install_and_use header-only -DXMLFACTORY_HEADER_ONLY=ON
    # A standard given on the command line is the one the build uses.
    quiet cmake -S "$source" -B "$work/std" -DCMAKE_CXX_STANDARD=17 \
      -DXMLFACTORY_TESTS=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
    grep -q -- '-std=c++17 .*app/main.cpp' "$work/std/compile_commands.json" ||
      { echo "CMAKE_CXX_STANDARD=17 was not respected"; exit 1; }
    ;;
  subdirectory)
    for form in OFF ON; do
      rm -rf "$work/menu"
      quiet cmake -S "$source/examples/menu" -B "$work/menu" \
        -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS=${strict[*]}" \
        "-DXMLFACTORY_SOURCE_DIR=$source" -DXMLFACTORY_HEADER_ONLY=$form
      quiet cmake --build "$work/menu"
      check_menu "$work/menu/menu"
      quiet cmake --build "$work/menu" --target help
      if grep -qE '^\.\.\. (widgets|widget_model|make_document)$' "$work/log" ||
          [[ -e $work/menu/xmlfactory/tests ]]; then
        echo "more than the library was configured:"; cat "$work/log"; exit 1
      fi
      quiet cmake --install "$work/menu" --prefix "$work/prefix"
      if [[ -e $work/prefix ]]; then
        echo "add_subdirectory installed files:"; find "$work/prefix"; exit 1
      fi
    done
    ;;
  matrix)
    # The library compiled, shared and static, for the units to link.
    for kind in shared static; do
      shared=OFF
      [[ $kind == shared ]] && shared=ON
      quiet cmake -S "$source" -B "$work/lib-$kind" -DCMAKE_BUILD_TYPE=Release \
        -DXMLFACTORY_PROGRAM=OFF -DXMLFACTORY_TESTS=OFF -DXMLFACTORY_BENCH=OFF \
        -DXMLFACTORY_INSTALL=OFF -DBUILD_SHARED_LIBS=$shared
      quiet cmake --build "$work/lib-$kind" -j 2
    done
    # The sources as the header-only form names them, <xmlfactory/src/...>.
    mkdir -p "$work/source-include/xmlfactory"
    ln -sfn "$source/src" "$work/source-include/xmlfactory/src"
    for compiler in g++ clang++-14; do
      for standard in 17 20; do
        for form in header-only compiled; do
          # The compiled form: the shared library in C++17, the static in C++20.
          form_flags=(-DXMLFACTORY_HEADER_ONLY -I"$work/source-include")
          if [[ $form == compiled && $standard == 17 ]]; then
            form=shared
            form_flags=("$work/lib-shared/libxmlfactory.so"
                        -Wl,-rpath,"$work/lib-shared")
          elif [[ $form == compiled ]]; then
            form=static form_flags=("$work/lib-static/libxmlfactory.a")
          fi
          "$compiler" -std=c++$standard "${strict[@]}" -I"$source/include" \
            "$source/tests/consumer/clashing_names.cpp" \
            "$source/tests/consumer/second_unit.cpp" "${form_flags[@]}" \
            -lxerces-c -o "$work/consumer"
          expected="120the consumer's own error|the consumer's own str|consumer<abc>|111|5 Key not found. : key=7 abc"
          [[ $standard == 17 ]] && expected+=" address" || expected+=" deleted"
          expected+=" $(sed -n 's/^#define XMLFACTORY_VERSION_STRING "\(.*\)"$/\1/p' \
            "$source/include/xmlfactory/version.h")"
          expected+=" 14 doc:1:20: bad-value: Bad value. : element=T attribute=n value=x"
          expected+=" doc:1:24: missing-attribute: Missing attribute. : element=T attribute=n"
          actual=$("$work/consumer")
          if [[ $actual != "$expected" ]]; then
            printf '%s C++%s %s printed\n  %s\nexpected\n  %s\n' "$compiler" \
              "$standard" "$form" "$actual" "$expected"
            exit 1
          fi
          echo "$compiler C++$standard $form: consumer compiled cleanly and printed as expected"
        done
      done
    done
    # Each case of the refusal unit, and the diagnostic it must fail with.
    refusals=(
      "1:marked 'override', but does not override" # startElement
      "2:marked 'override', but does not override" # characters
      "3:marked 'override', but does not override" # startDTD
      "4:marked 'override', but does not override" # internalEntityDecl
      "5:marked 'override', but does not override" # fatalError
      "6:marked 'override', but does not override" # ignorableWhitespace
      "7:marked 'override', but does not override" # create
      "8:'endDocument' is not a member of"
      "9:invalid initialization of reference of type"
      "10:cannot convert"
      "11:has no member named 'startElement'"
      "12:is protected within this context"
      "13:is protected within this context")
    for refusal in "${refusals[@]}"; do
      case=${refusal%%:*} diagnostic=${refusal#*:}
      if LC_ALL=C g++ -std=c++17 -fsyntax-only -DREFUSE=$case -I"$source/include" \
          "$source/tests/consumer/overrides_refusal.cpp" 2>"$work/log"; then
        echo "refusal $case compiled"; exit 1
      fi
      grep -qF -- "$diagnostic" "$work/log" ||
        { echo "refusal $case failed otherwise:"; cat "$work/log"; exit 1; }
    done
    for compiler in g++ clang++-14; do
      "$compiler" -std=c++17 "${strict[@]}" -fsyntax-only -DREFUSE=0 \
        -I"$source/include" "$source/tests/consumer/overrides_refusal.cpp"
    done
    echo "a derived factory reaches its hooks and every public call, and no callback of the parser"
    ;;
  *) echo "unknown mode $mode"; exit 2 ;;
esac
echo "consumer check $mode: passed"
