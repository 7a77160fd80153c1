#!/usr/bin/env bash
# Makes a release in <build-folder>: a release build (the document and page
# keys must be given), the Debian package made by CPack, and SHA256SUMS.txt
# beside it, both in <build-folder>/release.
#   usage: make_release.sh <build-folder> [-DNAME=value]...
# The keys come as build settings (-DSF9_DOCUMENT_KEY_FILE=... and
# -DSF9_PAGE_KEY_FILE=...), or from the environment variables of those names.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: make_release.sh <build-folder> [-DNAME=value]..." >&2; exit 2; }
build=$1
shift
settings=()
for name in SF9_DOCUMENT_KEY_FILE SF9_PAGE_KEY_FILE; do
  if [ -n "${!name:-}" ]; then settings+=("-D$name=${!name}"); fi
done

# Debian's hardening flags, as any package of the distribution is built.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
# Without -g: the package is stripped anyway.
flags() { dpkg-buildflags --get "$1" | sed -e 's/\(^\| \)-g\( \|$\)/ /g'; }
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSF9_RELEASE=ON -DSF9_BUILD_TESTS=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  -DCMAKE_C_FLAGS="$(flags CFLAGS) $cppflags" \
  -DCMAKE_CXX_FLAGS="$(flags CXXFLAGS) $cppflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" \
  -DCMAKE_SHARED_LINKER_FLAGS="$(flags LDFLAGS)" \
  "${settings[@]}" "$@" >/dev/null
cmake --build "$build" -j "${SF9_JOBS:-$(nproc)}"

rm -rf "$build/release"
(cd "$build" && cpack -G DEB >/dev/null)
rm -rf "$build/release/_CPack_Packages"
cd "$build/release"
shopt -s nullglob
debs=(*.deb)
if [ ${#debs[@]} -ne 1 ]; then
  echo "make_release.sh: expected one package in $build/release, found ${#debs[@]}" >&2
  exit 1
fi
# The updater reads "<sha256>  <file name>", one line per asset.
sha256sum "${debs[0]}" > SHA256SUMS.txt
echo "$build/release/${debs[0]}"
echo "$build/release/SHA256SUMS.txt"
