#!/usr/bin/env bash
# Builds the Windows dependencies of the cross build, static, into one
# prefix: OpenSSL's libcrypto, expat, PCRE2, libzip and curl from Debian's own
# source packages, GoogleTest from /usr/src/googletest, nlohmann-json's
# headers. zlib is Debian's libz-mingw-w64-dev. A finished prefix carries a
# stamp of what it was built from, and is not built again.
#
#   deps.sh <prefix> [jobs]
#   deps.sh --stamp          prints the stamp a finished prefix would carry
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
TOOLCHAIN=$HERE/mingw-w64.cmake
TRIPLE=x86_64-w64-mingw32
# Built from Debian's source packages (apt-get source).
SOURCES=(openssl expat pcre2 libzip curl)
# Copied from the installed packages of /usr/src/googletest and
# /usr/include/nlohmann.
COPIED=(googletest nlohmann-json3-dev)

say() { printf '[windows deps] %s\n' "$*" >&2; }

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo

# apt-get source needs a deb-src entry. It names the mirror that the binary
# packages come from, and leaves the security archive out: its source
# versions differ from one day to the next, and the build must not.
ensure_deb_src() {
  if apt-get source --print-uris -qq expat 2>/dev/null | grep -q '\.dsc'; then return; fi
  local codename uri
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  uri=$(grep -h -E '^\s*URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2}' | grep -v security | grep -i debian | head -1 || true)
  if [ -z "$uri" ]; then
    uri=$(grep -h -E '^\s*deb\s' /etc/apt/sources.list 2>/dev/null | awk '{print $2}' | grep -v security | grep -i debian | head -1 || true)
  fi
  uri=${uri:-http://deb.debian.org/debian}
  say "adding a deb-src entry for $uri $codename"
  printf 'Types: deb-src\nURIs: %s\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$uri" "$codename" "$codename" | $sudo tee /etc/apt/sources.list.d/sf9-deb-src.sources >/dev/null
  $sudo apt-get update -qq >&2
}

# The .dsc file of each source package, as apt-get source would fetch it now
# (its name carries the version): read from the package lists, no download.
source_dscs() {
  apt-get source --print-uris -qq "${SOURCES[@]}" 2>/dev/null | awk '$2 ~ /\.dsc$/ { print $2 }' | LC_ALL=C sort
}
DSCS=$(source_dscs || true)
if [ "$(grep -c . <<<"$DSCS")" -ne ${#SOURCES[@]} ]; then
  ensure_deb_src
  DSCS=$(source_dscs || true)
  if [ "$(grep -c . <<<"$DSCS")" -ne ${#SOURCES[@]} ]; then
    say "apt-get source does not find every source package of ${SOURCES[*]}:"
    apt-get source --print-uris -qq "${SOURCES[@]}" >/dev/null || true
    exit 1
  fi
fi
COPIED_VERSIONS=$(dpkg-query -W -f='${Package} ${Version}\n' "${COPIED[@]}") ||
  { say "${COPIED[*]} must be installed"; exit 1; }

# The prefix may be shared by several clones (a cache outside the checkout),
# so it is named by all it is built from: this script, the toolchain file,
# the cross compiler, and the Debian versions of what it builds and copies.
WANT=$({ cat "$0" "$TOOLCHAIN"; $TRIPLE-g++ --version 2>/dev/null | head -1
  echo "$DSCS"; echo "$COPIED_VERSIONS"; } | sha256sum | cut -c1-16)
if [ "${1:-}" = --stamp ]; then
  echo "$WANT"
  exit 0
fi
PREFIX=$(realpath -m "$1")
JOBS=${2:-4}
STAMP=$PREFIX/.built-by

if [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$WANT" ]; then
  say "cached in $PREFIX"
  exit 0
fi

WORK=$PREFIX.work
rm -rf "$PREFIX" "$WORK"
mkdir -p "$PREFIX" "$WORK"

# The unpacked source folder of a Debian source package, with Debian's patches
# applied: the version the stamp names.
fetch() {
  (cd "$WORK" && apt-get source -qq "$1" >/dev/null 2>&1) || { say "apt-get source $1 failed"; exit 1; }
  local dsc
  dsc=$(grep "^${1}_" <<<"$DSCS")
  [ -f "$WORK/$dsc" ] || { say "apt-get source $1 fetched another version than $dsc: the package lists changed, run again"; exit 1; }
  find "$WORK" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -1
}

cmake_dep() {  # <source> <name> [cmake options...]
  local src=$1 name=$2
  shift 2
  cmake -S "$src" -B "$WORK/build-$name" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DSF9_WIN_PREFIX="$PREFIX" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_INSTALL_LIBDIR=lib \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$WORK/$name.log" 2>&1 || { tail -30 "$WORK/$name.log"; exit 1; }
  cmake --build "$WORK/build-$name" -j "$JOBS" >>"$WORK/$name.log" 2>&1 || { tail -30 "$WORK/$name.log"; exit 1; }
  cmake --install "$WORK/build-$name" >>"$WORK/$name.log" 2>&1 || { tail -30 "$WORK/$name.log"; exit 1; }
}

say "OpenSSL (libcrypto)"
src=$(fetch openssl)
# OpenSSL 3.0 has no "no-apps"; building only the libraries does the same.
(cd "$src" && ./Configure mingw64 no-shared no-tests --cross-compile-prefix=$TRIPLE- \
    --prefix="$PREFIX" --libdir=lib >"$WORK/openssl.log" 2>&1 &&
  make -j "$JOBS" build_libs >>"$WORK/openssl.log" 2>&1 &&
  make install_dev >>"$WORK/openssl.log" 2>&1) || { tail -30 "$WORK/openssl.log"; exit 1; }

say "expat"
src=$(fetch expat)
[ -f "$src/CMakeLists.txt" ] || src=$src/expat
# Debian's patches test "#if XML_DTD == 1"; CMake's header defines the two
# names empty, so give them the value that autoconf gives them.
sed -i -e 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' -e 's/^#cmakedefine XML_NS$/#cmakedefine XML_NS 1/' \
  "$src/expat_config.h.cmake"
cmake_dep "$src" expat -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
  -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=ON

say "PCRE2"
src=$(fetch pcre2)
cmake_dep "$src" pcre2 -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF -DPCRE2_SUPPORT_JIT=ON

say "libzip"
src=$(fetch libzip)
cmake_dep "$src" libzip -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_OPENSSL=OFF \
  -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=ON \
  -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF -DBUILD_OSSFUZZ=OFF

say "curl"
src=$(fetch curl)
# Windows' own TLS (Schannel): certificates are checked against the
# system's store, as every other Windows program checks them.
cmake_dep "$src" curl -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DHTTP_ONLY=ON -DCURL_DISABLE_LDAP=ON \
  -DCURL_ZLIB=OFF -DUSE_LIBIDN2=OFF -DCURL_USE_LIBPSL=OFF -DCURL_USE_LIBSSH2=OFF -DENABLE_UNIX_SOCKETS=OFF \
  -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF -DCURL_STATICLIB=ON

say "GoogleTest"
cmake_dep /usr/src/googletest googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_force_shared_crt=ON

say "nlohmann-json headers"
mkdir -p "$PREFIX/include" "$PREFIX/share/cmake"
cp -r /usr/include/nlohmann "$PREFIX/include/"
cp -r /usr/share/cmake/nlohmann_json "$PREFIX/share/cmake/"

rm -rf "$WORK"
echo "$WANT" >"$STAMP"
say "built into $PREFIX"
