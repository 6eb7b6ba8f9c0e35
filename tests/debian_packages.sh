#!/usr/bin/env bash
# Builds the two Debian packages from the tree, checks them with lintian,
# installs them as a user would, builds examples/menu and examples/scene against /usr with
# find_package and with pkg-config, runs widgets from the PATH on the shipped
# example, and purges both packages again. Needs root; skips (77) otherwise.
# Usage: debian_packages.sh SOURCE_DIR LOCPATH
set -euo pipefail
source=$(realpath "$1") locpath=$2
packages=(libxmlfactory-dev widgets)
# lintian warnings that the README explains; any other fails the test.
explained_warnings=(initial-upload-closes-no-bugs)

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
  -DXMLFACTORY_DEBIAN_LAYOUT=ON
quiet cmake --build "$work/build" -j 2
(cd "$work/build" && quiet cpack)
debs=("$work"/build/*.deb)
echo "built: ${debs[*]##*/}"
[[ ${#debs[@]} == 2 ]] || { echo "expected two packages"; exit 1; }
# It holds the compiled library, so it is built for this machine.
arch=$(dpkg --print-architecture)
[[ $(dpkg-deb -f "$work"/build/libxmlfactory-dev_*.deb Architecture) == "$arch" ]] ||
  { echo "libxmlfactory-dev is not architecture $arch"; exit 1; }
grep -q '/libxmlfactory\.a$' <<<"$(dpkg-deb -c "$work"/build/libxmlfactory-dev_*.deb)" ||
  { echo "libxmlfactory-dev holds no static library"; exit 1; }

lintian --fail-on error "${debs[@]}" >"$work/lintian" 2>&1 ||
  { cat "$work/lintian"; echo "lintian found errors"; exit 1; }
unexplained=$(grep -E '^[EW]: ' "$work/lintian" |
  grep -vwF "${explained_warnings[@]/#/-e}" || true)
if [[ -n $unexplained ]]; then
  echo "lintian warnings the README does not explain:"; echo "$unexplained"
  exit 1
fi

quiet env DEBIAN_FRONTEND=noninteractive apt-get install -y "${debs[@]}"

quiet cmake -S "$source/examples/menu" -B "$work/menu" -DCMAKE_BUILD_TYPE=Release
quiet cmake --build "$work/menu"
"$work/menu/menu" | diff -u "$source/examples/menu/expected.txt" -
mkdir "$work/make"
cp "$source/examples/menu/menu.cpp" "$source/examples/menu/Makefile" "$work/make"
quiet make -C "$work/make"
"$work/make/menu" | diff -u "$source/examples/menu/expected.txt" -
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
echo "packages built, lintian clean but for: ${explained_warnings[*]}; installed, used and purged"
