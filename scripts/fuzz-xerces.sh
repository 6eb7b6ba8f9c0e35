#!/usr/bin/env bash
# Builds Xerces-C from Debian's source package, of the version installed here,
# with the fuzzer's coverage and sanitizers, and prints the folder it is
# installed in. The build is kept in a cache outside the repository, keyed by
# version and flags, so that it is made once per machine.
set -euo pipefail

version=$(dpkg-query -W -f='${Version}' libxerces-c-dev)
# The parser passes a null pointer with a length of 0 to memcpy when it
# grows an empty namespace map, which is harmless and not ours to mend; the
# check for that is left out of its build.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=nonnull-attribute -fno-sanitize-recover=all -fno-omit-frame-pointer -g -O1"
options=(-DBUILD_SHARED_LIBS=ON -Dnetwork=OFF -Dtranscoder=icu
  -Dmessage-loader=inmemory -Dxmlch-type=char16_t)
key=$(printf '%s\n' "$version" "$flags" "${options[@]}" | sha256sum | cut -c1-12)
cache=${WIDGETS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/widgets}
prefix=$cache/xerces-c-${version//[^A-Za-z0-9.]/_}-$key

if [[ ! -f $prefix/stamp ]]; then
  echo "Building instrumented Xerces-C $version into $prefix" >&2
  work=$(mktemp -d)
  added=
  # Leaves nothing behind but the build: the scratch folder goes, and so
  # does the source of Debian's source packages when this script added it.
  cleanup() {
    rm -rf "$work"
    if [[ -n $added ]]; then
      rm -f "$added"
      apt-get update -qq >&2 || true
    fi
  }
  trap cleanup EXIT
  # Debian's source packages, for this build's own use.
  if ! grep -rqs '^Types: deb-src' /etc/apt/sources.list.d/; then
    added=/etc/apt/sources.list.d/widgets-deb-src.sources
    cat > "$added" <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    apt-get update -qq
  fi
  "$(dirname "$0")/install-deps.sh" dpkg-dev libicu-dev clang-14 libclang-rt-14-dev
  (cd "$work" && { apt-get source -qq "xerces-c=$version" >/dev/null 2>&1 ||
    { apt-get update -qq && apt-get source -qq "xerces-c=$version" >/dev/null 2>&1; }; })
  source=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'xerces-c-*')
  cmake -S "$source" -B "$work/build" -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
    "${options[@]}" >/dev/null
  cmake --build "$work/build" -j "$(nproc)" --target xerces-c \
    >"$work/build.log" 2>&1 || { tail -n 50 "$work/build.log" >&2; exit 1; }
  # The library's own folder: the library, its headers and its CMake package.
  # Its install links libxerces-c.so before it makes the folder, so the folder
  # is made first, or the link fails with an error (the fuzzer links the
  # versioned name, libxerces-c-3.2.so, either way).
  mkdir -p "$prefix/lib"
  cmake --install "$work/build/src" >/dev/null
  touch "$prefix/stamp"
fi
echo "$prefix"
