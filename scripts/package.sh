#!/usr/bin/env bash
# Builds the Debian package of the program: installs what it needs (scripts/package-packages.txt),
# builds an optimised program without the tests, with Debian's hardening flags, in its own folder
# (build-package, or under MOVARA_BUILD_ROOT), and writes dist/movara_<version>_<arch>.deb with
# CPack, then checks it with lintian (an error fails the script; warnings are shown) and its
# AppStream metainfo with appstreamcli (any remark fails the script). The build
# runs as many jobs at once as the machine has processors (nproc); MOVARA_JOBS=N runs N instead.
#
#   bash scripts/package.sh
#   sudo apt install ./dist/movara_<version>_<arch>.deb    # install it (as root: apt install …)
#   sudo apt remove movara                                 # remove it (the users' data stays)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${MOVARA_BUILD_ROOT:-$root}
dir=$out/build-package
jobs=${MOVARA_JOBS:-$(nproc)}
case $jobs in '' | *[!0-9]* | 0) echo "MOVARA_JOBS must be a whole number above 0, not '$jobs'" >&2; exit 2 ;; esac
"$root/scripts/setup.sh" "$root/scripts/package-packages.txt"

# Debian's build flags (optimisation, stack protector, fortified calls, read-only relocations,
# immediate binding, position-independent executable); the build paths are mapped away.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_APPEND="-ffile-prefix-map=$root=." \
  dpkg-buildflags --export=sh)"
export CXXFLAGS="$CPPFLAGS $CXXFLAGS"
unset CFLAGS CPPFLAGS

rm -rf "$dir"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOVARA_BUILD_TESTS=OFF
cmake --build "$dir" -j "$jobs"
(cd "$dir" && cpack -G DEB -B "$dir/cpack")

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
arch=$(dpkg --print-architecture)
deb=movara_${version}_${arch}.deb
[ -f "$dir/cpack/$deb" ] || { echo "package: CPack did not write $deb" >&2; exit 1; }
mkdir -p "$root/dist"
cp "$dir/cpack/$deb" "$root/dist/$deb"

echo "== lintian dist/$deb"
status=0
lintian --info --display-info "$root/dist/$deb" >"$dir/lintian.log" 2>&1 || status=$?
cat "$dir/lintian.log"
if [ "$status" -ne 0 ] || grep -q '^E: ' "$dir/lintian.log"; then
  echo "package: lintian reports errors on dist/$deb" >&2
  exit 1
fi
# The metainfo as the package carries it: valid without network access, not even a pedantic
# remark, alone and with the package's tree (which holds the desktop entry it launches).
appstream_clean() {  # command, path under the package's tree
  echo "== appstreamcli $1 --no-net --pedantic $2 (dist/$deb)"
  local out status=0
  out=$(LC_ALL=C.UTF-8 appstreamcli "$1" --no-net --pedantic "$dir/contents$2" 2>&1) || status=$?
  echo "$out"
  if [ "$status" -ne 0 ] || grep -Eq '^ *[EWIP]: ' <<<"$out"; then
    echo "package: appstreamcli $1 finds fault with the metainfo of dist/$deb" >&2
    exit 1
  fi
}
rm -rf "$dir/contents"
dpkg-deb -x "$root/dist/$deb" "$dir/contents"
metas=("$dir"/contents/usr/share/metainfo/*.metainfo.xml)
[ -f "${metas[0]}" ] || { echo "package: dist/$deb carries no metainfo in /usr/share/metainfo" >&2; exit 1; }
for meta in "${metas[@]}"; do appstream_clean validate "${meta#"$dir/contents"}"; done
appstream_clean validate-tree /

echo "== dist/$deb ($(stat -c %s "$root/dist/$deb") bytes)"
dpkg-deb -I "$root/dist/$deb"
