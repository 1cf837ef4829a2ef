#!/usr/bin/env bash
# `cmake --install` of the build into a temporary DESTDIR with the prefix /usr lays out a Debian
# desktop program: exactly the files listed below, the program without a run path, a desktop
# entry that desktop-file-validate accepts, AppStream metainfo that appstreamcli accepts without
# a remark and that launches that entry, the icon in every size, a manual page that man and
# groff render without a warning, and the documentation, gzipped reproducibly.
#   install_layout_test.sh <build folder> <source folder> <version> <cmake>
set -u
build=$1 source=$2 version=$3 cmake=$4
failed=0
fail() { echo "FAILED: $*"; failed=1; }
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
if ! DESTDIR=$dest "$cmake" --install "$build" --prefix /usr >"$dest.log" 2>&1; then
  cat "$dest.log"; rm -f "$dest.log"; echo "FAILED: cmake --install"; exit 1
fi
rm -f "$dest.log"
u=$dest/usr
sizes="16 22 24 32 48 64 128 256"

expected=(bin/movara share/applications/movara.desktop share/metainfo/org.example.movara.metainfo.xml
  share/icons/hicolor/scalable/apps/movara.svg share/man/man1/movara.1.gz share/doc/movara/README.md share/doc/movara/copyright
  share/doc/movara/changelog.gz)
for s in $sizes; do expected+=("share/icons/hicolor/${s}x${s}/apps/movara.png"); done
want=$(printf '%s\n' "${expected[@]}" | sort)
got=$(cd "$u" && find . -type f -printf '%P\n' | sort)
[ "$want" = "$got" ] || fail "installed files differ from the layout: $(diff <(echo "$want") <(echo "$got") | sed -n 's/^[<>]/&/p' | tr '\n' ' ')"
[ -z "$(cd "$dest" && find . -mindepth 1 -maxdepth 1 ! -name usr)" ] || fail "something installed outside /usr"

# The program: executable, no run path.
[ -x "$u/bin/movara" ] || fail "usr/bin/movara is not executable"
dyn=$(readelf -d "$u/bin/movara" 2>&1)
if grep -Eq 'RPATH|RUNPATH' <<<"$dyn"; then fail "usr/bin/movara has a run path: $(grep -E 'RPATH|RUNPATH' <<<"$dyn")"; fi
for f in "${expected[@]}"; do
  [ "$f" = bin/movara ] && continue
  [ "$(stat -c %a "$u/$f")" = 644 ] || fail "$f has mode $(stat -c %a "$u/$f"), not 644"
done

# The desktop entry.
entry=$u/share/applications/movara.desktop
out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate refuses the entry: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
for line in 'Type=Application' 'Name=Movara' 'GenericName=Certificazione Unica e Modello 770' \
  'Exec=movara' 'Icon=movara' 'Terminal=false' 'Categories=Office;Finance;'; do
  grep -qxF "$line" "$entry" || fail "the desktop entry lacks the line $line"
done
grep -q "^Comment=.*sostituti d'imposta" "$entry" || fail "the desktop entry lacks its Italian comment"

# The metainfo: valid without network access, not even a pedantic remark, alone and with the
# installed tree (which holds the desktop entry it launches); its id is its file name, it speaks
# Italian, and its newest release is this version, dated as the changelog's first entry.
meta=$u/share/metainfo/org.example.movara.metainfo.xml
appstream_clean() {  # what (file or tree)
  local out
  if ! out=$(LC_ALL=C.UTF-8 appstreamcli "$@" 2>&1); then
    fail "appstreamcli $1 refuses the metainfo: $out"
  elif grep -Eq '^ *[EWIP]: ' <<<"$out"; then
    fail "appstreamcli $1 remarks on the metainfo: $(grep -E '^ *[EWIP]: ' <<<"$out" | tr '\n' ' ')"
  fi
}
appstream_clean validate --no-net --pedantic "$meta"
appstream_clean validate-tree --no-net --pedantic "$dest"
meta_value() { xmllint --xpath "string($1)" "$meta" 2>/dev/null; }
[ "$(meta_value /component/id)" = org.example.movara ] || fail "the metainfo's id is '$(meta_value /component/id)'"
[ "$(meta_value /component/summary)" = "Certificazione Unica e Modello 770 per i sostituti d'imposta" ] ||
  fail "the metainfo's summary is '$(meta_value /component/summary)'"
grep -qF "sostituti d'imposta e gli intermediari" <<<"$(meta_value /component/description)" ||
  fail "the metainfo lacks its Italian description"
release=$(meta_value '/component/releases/release[1]/@version') released=$(meta_value '/component/releases/release[1]/@date')
[ "$release" = "$version" ] || fail "the metainfo's newest release is '$release', not $version"
stamp=$(sed -n '0,/^ -- /s/^ -- .*>  //p' "$source/packaging/changelog")
[ "$released" = "$(date -u -d "$stamp" +%F 2>/dev/null)" ] ||
  fail "the metainfo's newest release is dated '$released', the changelog's first entry '$stamp'"

# The icon: the SVG is well-formed, each PNG is a PNG of its size.
out=$(xmllint --noout "$u/share/icons/hicolor/scalable/apps/movara.svg" 2>&1) || fail "movara.svg: $out"
for s in $sizes; do
  png=$u/share/icons/hicolor/${s}x${s}/apps/movara.png
  [ -f "$png" ] || continue
  head=$(od -An -tx1 -N24 "$png" | tr -d ' \n')
  [ "${head:0:16}" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
  w=$((16#${head:32:8})) h=$((16#${head:40:8}))
  [ "$w $h" = "$s $s" ] || fail "the ${s}x${s} icon is ${w}x${h}"
done

# Gzipped files carry no name and no time stamp (gzip -n): flags byte without FNAME, time zero.
gzip_plain() {  # file
  gzip -t "$1" 2>/dev/null || { fail "$1 is not a sound gzip file"; return; }
  local head
  head=$(od -An -tx1 -N8 "$1" | tr -d ' \n')
  [ $((16#${head:6:2} & 8)) -eq 0 ] || fail "$1 keeps a file name"
  [ "${head:8:8}" = 00000000 ] || fail "$1 keeps a time stamp"
}

# The manual page renders without a warning and names the options, the data folder, the display
# and the exit statuses.
man1=$u/share/man/man1/movara.1.gz
gzip_plain "$man1"
out=$(zcat "$man1" | LC_ALL=C.UTF-8 groff -man -ww -z 2>&1)
[ -z "$out" ] || fail "groff warns on the manual page: $out"
page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$man1" 2>"$dest/man.err")
[ -s "$dest/man.err" ] && fail "man -l warns: $(cat "$dest/man.err")"
for part in 'NOME' 'movara - Certificazione Unica' 'SINTESI' 'OPZIONI' '--help' '--version' 'MOVARA_HOME' \
  '~/.local/share/movara' 'DISPLAY' 'xvfb-run -a movara' 'STATO DI USCITA' '134' "movara $version"; do
  grep -qF -- "$part" <<<"$page" || fail "the manual page lacks '$part'"
done

# The documentation.
doc=$u/share/doc/movara
cmp -s "$doc/README.md" "$source/README.md" || fail "share/doc/movara/README.md is not the project's README"
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" ||
  fail "the copyright file is not in the machine-readable format"
gzip_plain "$doc/changelog.gz"
first=$(zcat "$doc/changelog.gz" | head -1)
case $first in "movara ($version) "*) ;; *) fail "the changelog starts with '$first', not version $version" ;; esac

[ $failed -eq 0 ] && echo "install layout: ${#expected[@]} files in place, entry, metainfo, icons, manual page and documentation sound"
exit $failed
