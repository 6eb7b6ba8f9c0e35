#!/usr/bin/env bash
# Builds the three Debian packages from the tree (the shared library, the
# development files, the program), checks what each holds and lintian's
# view of them, installs them as a user would, builds examples/menu against
# /usr in each form (find_package and pkg-config) and examples/scene, runs
# widgets from the PATH on the shipped example, and purges the packages
# again. Needs root; skips (77) otherwise.
# Usage: debian_packages.sh SOURCE_DIR LOCPATH
set -euo pipefail
source=$(realpath "$1") locpath=$2
major=$(sed -n 's/^#define XMLFACTORY_VERSION_MAJOR \([0-9]*\)$/\1/p' \
  "$source/include/xmlfactory/version.h")
lib=libxmlfactory$major
packages=("$lib" libxmlfactory-dev widgets)
# lintian warnings that the README explains (none); any other fails the test.
explained_warnings=()

if [[ $(id -u) != 0 ]]; then echo "needs root to install packages"; exit 77; fi
for package in "${packages[@]}"; do
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q installed; then
    echo "$package is installed already; purge it before this test"; exit 1
  fi
done

work=$(mktemp -d)
purge() {
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${packages[@]}" \
    >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap purge EXIT
quiet() { "$@" >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }; }

quiet cmake -S "$source" -B "$work/build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX=/usr -DXMLFACTORY_TESTS=OFF -DXMLFACTORY_BENCH=OFF \
  -DXMLFACTORY_DEBIAN_LAYOUT=ON -DBUILD_SHARED_LIBS=ON
quiet cmake --build "$work/build" -j 2
(cd "$work/build" && quiet cpack)
debs=("$work"/build/*.deb)
echo "built: ${debs[*]##*/}"
[[ ${#debs[@]} == 3 ]] || { echo "expected three packages"; exit 1; }
# Each holds compiled code, so each is built for this machine.
arch=$(dpkg --print-architecture) multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libdir=./usr/lib/$multiarch
for package in "${packages[@]}"; do
  [[ $(dpkg-deb -f "$work"/build/"$package"_*.deb Architecture) == "$arch" ]] ||
    { echo "$package is not architecture $arch"; exit 1; }
done
# contents PACKAGE: its paths, a link as "PATH -> TARGET", folders left out.
contents() {
  dpkg-deb -c "$work"/build/"$1"_*.deb |
    awk '$6 !~ /\/$/ { $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }'
}
# holds PACKAGE LINE...: each LINE is one of the package's paths.
holds() {
  local package=$1 listing line
  listing=$(contents "$package")
  shift
  for line in "$@"; do
    grep -qxF -- "$line" <<<"$listing" ||
      { echo "$package does not hold $line; it holds:"; echo "$listing"; exit 1; }
  done
}
version=$(dpkg-deb -f "$work"/build/"$lib"_*.deb Version)
so=libxmlfactory.so.$major
# The shared library alone, its SONAME link, and the shlibs file and
# ldconfig trigger that dpkg wants of it; no maintainer scripts.
[[ $(contents "$lib" | grep -c "^$libdir/") == 2 ]] ||
  { echo "$lib holds more than the library:"; contents "$lib"; exit 1; }
holds "$lib" "$libdir/$so -> $(basename "$(readlink -f "$work/build/$so")")"
dpkg-deb -e "$work"/build/"$lib"_*.deb "$work/control"
[[ $(<"$work/control/shlibs") == "libxmlfactory $major $lib (>= $version)" ]] ||
  { echo "shlibs of $lib:"; cat "$work/control/shlibs"; exit 1; }
[[ $(<"$work/control/triggers") == "activate-noawait ldconfig" ]] ||
  { echo "$lib has no ldconfig trigger"; exit 1; }
if [[ -e $work/control/postinst || -e $work/control/postrm ]]; then
  echo "$lib has maintainer scripts"; exit 1
fi
readelf -d "$work/build/$so" | grep -qF "Library soname: [$so]" ||
  { echo "the library's SONAME is not $so"; exit 1; }
holds libxmlfactory-dev "$libdir/libxmlfactory.a" \
  "$libdir/libxmlfactory.so -> $so" "$libdir/pkgconfig/xmlfactory.pc" \
  "$libdir/pkgconfig/xmlfactory-static.pc" \
  ./usr/share/pkgconfig/xmlfactory-header-only.pc \
  ./usr/share/cmake/xmlfactory/xmlfactoryConfig.cmake \
  ./usr/include/xmlfactory/factory_using_xml.h \
  ./usr/include/xmlfactory/src/input/reader.cpp
if contents libxmlfactory-dev | grep -qF "$libdir/$so"; then
  echo "libxmlfactory-dev holds the shared library itself"; exit 1
fi
[[ $(dpkg-deb -f "$work"/build/libxmlfactory-dev_*.deb Depends) == "$lib (= $version), "* ]] ||
  { echo "libxmlfactory-dev does not depend on $lib $version"; exit 1; }
# The program links the shared library, and its package depends on it.
holds widgets ./usr/bin/widgets ./usr/share/man/man1/widgets.1.gz
dpkg-deb -x "$work"/build/widgets_*.deb "$work/program"
readelf -d "$work/program/usr/bin/widgets" | grep -qF "Shared library: [$so]" ||
  { echo "widgets does not link $so"; exit 1; }
if readelf -d "$work/program/usr/bin/widgets" | grep -qE 'R(UN)?PATH'; then
  echo "widgets has a run path"; exit 1
fi
grep -qE "(^|, )$lib \(>= $version\)(,|$)" \
  <<<"$(dpkg-deb -f "$work"/build/widgets_*.deb Depends)" ||
  { echo "widgets does not depend on $lib"; exit 1; }

lintian --fail-on error "${debs[@]}" >"$work/lintian" 2>&1 ||
  { cat "$work/lintian"; echo "lintian found errors"; exit 1; }
unexplained=$(grep -E '^[EW]: ' "$work/lintian" || true)
for warning in "${explained_warnings[@]}"; do
  unexplained=$(grep -vwF -- "$warning" <<<"$unexplained" || true)
done
if [[ -n $unexplained ]]; then
  echo "lintian warnings the README does not explain:"; echo "$unexplained"
  exit 1
fi

quiet env DEBIAN_FRONTEND=noninteractive apt-get install -y "${debs[@]}"

# links_shared PROGRAM: whether it needs the shared library.
links_shared() { readelf -d "$1" | grep -qF "Shared library: [$so]"; }
# menu FORM LINKS_SHARED: builds the menu with CMake, linking the target
# xmlfactory::FORM, and with pkg-config, then runs both.
menu() {
  local form=$1 shared=$2 module=xmlfactory
  [[ $form != xmlfactory ]] && module=xmlfactory-${form/_/-}
  rm -rf "$work/menu" "$work/make"
  quiet cmake -S "$source/examples/menu" -B "$work/menu" -DCMAKE_BUILD_TYPE=Release \
    "-DMENU_XMLFACTORY=xmlfactory::$form"
  quiet cmake --build "$work/menu"
  mkdir "$work/make"
  cp "$source/examples/menu/menu.cpp" "$source/examples/menu/Makefile" "$work/make"
  quiet make -C "$work/make" "XMLFACTORY=$module"
  for program in "$work/menu/menu" "$work/make/menu"; do
    "$program" | diff -u "$source/examples/menu/expected.txt" -
    if links_shared "$program"; then linked=yes; else linked=no; fi
    [[ $linked == "$shared" ]] ||
      { echo "$program ($form) links the shared library: $linked"; exit 1; }
  done
  echo "menu built with xmlfactory::$form and $module, linked the shared library: $shared"
}
menu xmlfactory yes
menu static no
menu header_only no
quiet cmake -S "$source/examples/scene" -B "$work/scene" -DCMAKE_BUILD_TYPE=Release
quiet cmake --build "$work/scene"
{ "$source/examples/scene/run.sh" "$work/scene/scene" || true; } |
  diff -u "$source/examples/scene/expected.txt" -

[[ $(command -v widgets) == /usr/bin/widgets ]] ||
  { echo "widgets is not on the PATH from the package"; exit 1; }
(cd "$source/examples" && LOCPATH=$locpath LC_ALL= widgets) >"$work/listing"
(cd "$source/examples" && LOCPATH=$locpath LC_ALL= "$work/build/widgets") \
  >"$work/expected"
[[ -s $work/listing ]] && diff -u "$work/expected" "$work/listing"
links_shared "$(command -v widgets)" ||
  { echo "the installed widgets does not link $so"; exit 1; }
purge
trap - EXIT
for package in "${packages[@]}"; do
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q installed; then
    echo "$package was not purged"; exit 1
  fi
done
[[ ! -e /usr/lib/$multiarch/$so ]] || { echo "$so is left after the purge"; exit 1; }
echo "packages built, lintian clean but for: ${explained_warnings[*]:-nothing}; installed, used and purged"
