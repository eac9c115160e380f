#!/bin/sh
# Makes the Debian package of a finished build, unpacks it, checks its layout against the
# staged application folder, builds and verifies the demo with the unpacked program, and runs
# the desktop-file, AppStream, MIME and package checkers on what it installs.
# Usage: package_install.sh BUILD_DIR. Exit status 77: a needed tool is missing (skipped).
set -e

[ $# -eq 1 ] && [ -f "$1/CPackConfig.cmake" ] || {
    echo "usage: $0 BUILD_DIR (a configured and built build folder)" >&2
    exit 2
}
BUILD_DIR=$(cd "$1" && pwd)
APP_DIR=${QM_APP_DIR:-$BUILD_DIR/app}
CPACK=${CPACK:-cpack}
ID=io.github.quillmere.Quillmere

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
skip() {
    echo "SKIP: $*" >&2
    exit 77
}
for tool in "$CPACK" dpkg-deb dpkg-shlibdeps dpkg desktop-file-validate appstreamcli apksigner; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (scripts/setup-debian.sh installs it)"
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/package_install.XXXXXX")
trap 'rm -rf "$tmp"' EXIT INT TERM

echo "== cpack"
"$CPACK" -G DEB -B "$tmp/pkg" --config "$BUILD_DIR/CPackConfig.cmake" >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log" >&2; fail "cpack did not make the package"; }
set -- "$tmp"/pkg/quillmere_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "expected one quillmere_*.deb in $tmp/pkg, found: $*"
deb=$1
echo "package: $(basename "$deb")"
dpkg-deb -I "$deb"

echo "== layout"
dpkg-deb -x "$deb" "$tmp/root"
root=$tmp/root
data=$root/usr/share/quillmere
# Everything lives under /usr.
outside=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v -e '^\./$' -e '^\./usr/' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
[ "$(ls "$root/usr/bin")" = quillmere ] || fail "usr/bin holds more than quillmere: $(ls "$root/usr/bin")"
[ -x "$root/usr/bin/quillmere" ] || fail "usr/bin/quillmere is not executable"
# The program is the only binary: no test or benchmark program is installed.
find "$root" -type f | while read -r file; do
    if [ "$(od -An -N4 -tx1 "$file" | tr -d ' \n')" = 7f454c46 ] && [ "$file" != "$root/usr/bin/quillmere" ]; then
        fail "unexpected binary installed: ${file#"$root"}"
    fi
done
[ -f "$data/Resources/ShowCase/AndroidManifest.xml" ] || fail "the player template is missing"
# The data folder holds the staged folder's files, byte for byte.
(cd "$APP_DIR" && find Language Resources icons fonts demo Tools -type f ! -name .keep | LC_ALL=C sort) >"$tmp/staged"
(cd "$data" && find Language Resources icons fonts demo Tools -type f | LC_ALL=C sort) >"$tmp/installed"
diff "$tmp/staged" "$tmp/installed" >&2 || fail "installed data files differ from $APP_DIR (< staged, > installed)"
while read -r file; do
    cmp -s "$APP_DIR/$file" "$data/$file" || fail "$file differs from the staged copy"
done <"$tmp/staged"
# The links to the system's tools and runtime stay links to the same places, which exist here,
# and the package depends on the package that brings each of them.
depends=$(dpkg-deb -f "$deb" Depends)
depends_on() {
    printf '%s\n' "$depends" | tr ',|' '\n\n' | sed 's/^ *//; s/[ (].*//' | grep -qx "$1"
}
links=$( (cd "$APP_DIR" && find Tools jre -maxdepth 1 -type l) )
[ -n "$links" ] || fail "no links found in $APP_DIR"
for link in $links; do
    [ -L "$data/$link" ] || fail "$link is not a link in the package"
    target=$(readlink "$data/$link")
    [ "$target" = "$(readlink "$APP_DIR/$link")" ] || fail "$link points to $target, the build's to $(readlink "$APP_DIR/$link")"
    [ -e "$data/$link" ] || fail "$link points to $target, which does not exist"
    owned=$target
    [ "$link" = jre ] && owned=$target/bin/java
    owner=$(dpkg -S "$owned" 2>/dev/null | head -n 1 | cut -d: -f1) || true
    [ -n "$owner" ] || fail "$link points to $owned, which no Debian package provides"
    depends_on "$owner" || fail "$link needs $owner, which is not in Depends: $depends"
done
"$data/jre/bin/java" -version >/dev/null 2>&1 || fail "jre/bin/java does not run"
# Libraries come from dpkg-shlibdeps.
for package in libqt6core6 libqt6widgets6; do
    depends_on "$package" || fail "$package is not in Depends (did dpkg-shlibdeps run?): $depends"
done
# The class-data archive still matches its archives once packaged (it checks their times):
# the same runtime options as the program's tool host, but failing instead of falling back.
(cd "$data/Tools" && "$data/jre/bin/java" -Xshare:on -XX:SharedArchiveFile=ToolHost.jsa -Xmx256m -XX:+UseSerialGC \
    -jar ToolHost.jar </dev/null >/dev/null 2>"$tmp/archive.log") ||
    { cat "$tmp/archive.log" >&2; fail "Tools/ToolHost.jsa cannot be used from the package"; }

# One version everywhere: the package, the program, its change log and its AppStream releases.
version=$(dpkg-deb -f "$deb" Version)
[ "$("$root/usr/bin/quillmere" --version)" = "quillmere $version" ] || fail "quillmere --version does not say $version"
[ "$(gzip -dc "$root/usr/share/doc/quillmere/changelog.gz" | sed -n '1s/^quillmere (\([^)]*\)).*/\1/p')" = "$version" ] ||
    fail "the change log's latest entry is not $version"
[ "$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$root/usr/share/metainfo/$ID.metainfo.xml" | head -n 1)" = "$version" ] ||
    fail "the AppStream data's latest release is not $version"

echo "== build the demo with the packaged program"
mkdir -p "$tmp/home" "$tmp/tmp"
HOME=$tmp/home TMPDIR=$tmp/tmp XDG_CONFIG_HOME=$tmp/home/.config QT_QPA_PLATFORM=offscreen \
    "$root/usr/bin/quillmere" build "$data/demo/demo.xml" -o "$tmp/demo.apk" >"$tmp/build.out" 2>"$tmp/build.err" ||
    { cat "$tmp/build.err" >&2; fail "quillmere build failed"; }
[ -s "$tmp/demo.apk" ] || fail "quillmere build wrote no package"
apksigner verify "$tmp/demo.apk" || fail "the demo package does not verify"

echo "== desktop integration"
desktop=$root/usr/share/applications/$ID.desktop
metainfo=$root/usr/share/metainfo/$ID.metainfo.xml
mime=$root/usr/share/mime/packages/quillmere-project.xml
for file in "$desktop" "$metainfo" "$mime" "$root/usr/share/man/man1/quillmere.1.gz" \
    "$root/usr/share/doc/quillmere/copyright" "$root/usr/share/icons/hicolor/scalable/apps/$ID.svg"; do
    [ -f "$file" ] || fail "${file#"$root"} is missing"
done
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects ${desktop#"$root"}"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects ${metainfo#"$root"}"
# The tree as a whole: the metainfo's launchable names the installed desktop file.
appstreamcli validate-tree --no-net "$root/usr" || fail "appstreamcli rejects the installed tree"
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$root/usr/bin/$exec_program" ] || fail "Exec=$exec_program is not an installed program"
[ "$(sed -n 's/^Icon=//p' "$desktop")" = "$ID" ] || fail "Icon= does not name $ID"
for size in 16 32 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x$size/apps/$ID.png
    [ -f "$icon" ] || fail "the ${size}px icon is missing"
    # PNG width and height, big-endian at bytes 16 and 20.
    [ "$(od -An -j16 -N8 -tu1 "$icon" | awk '{ print $3 * 256 + $4, $7 * 256 + $8 }')" = "$size $size" ] ||
        fail "${icon#"$root"} is not $size x $size"
done
if command -v xmllint >/dev/null 2>&1; then
    xmllint --noout "$mime" || fail "the MIME definition is not well-formed"
fi
# A project is told from other XML by its content: check with GLib's detection over a database
# of the system's types plus ours, as dpkg's trigger makes it.
if command -v update-mime-database >/dev/null 2>&1 && command -v gio >/dev/null 2>&1 &&
    [ -f /usr/share/mime/packages/freedesktop.org.xml ]; then
    mkdir -p "$tmp/mime/mime/packages" "$tmp/files" "$tmp/nothing"
    cp /usr/share/mime/packages/freedesktop.org.xml "$mime" "$tmp/mime/mime/packages/"
    XDG_DATA_DIRS=$tmp/mime update-mime-database "$tmp/mime/mime"
    cp "$data/demo/demo.xml" "$tmp/files/project.xml"
    printf '<?xml version="1.0"?>\n<note><to>x</to></note>\n' >"$tmp/files/other.xml"
    printf '<?xml version="1.0"?>\n<ShowcaseNotes/>\n' >"$tmp/files/similar.xml"
    for case in project.xml=application/x-quillmere-project other.xml=application/xml similar.xml=application/xml; do
        type=$(XDG_DATA_DIRS=$tmp/mime XDG_DATA_HOME=$tmp/nothing \
            gio info -a standard::content-type "$tmp/files/${case%%=*}" | sed -n 's/.*standard::content-type: //p')
        [ "$type" = "${case#*=}" ] || fail "${case%%=*} is detected as '$type', expected ${case#*=}"
    done
else
    echo "MIME detection not checked: update-mime-database or gio is missing"
fi

if command -v lintian >/dev/null 2>&1; then
    echo "== lintian"
    lintian --tag-display-limit 0 "$deb" >"$tmp/lintian.log" 2>&1 || true
    cat "$tmp/lintian.log"
    ! grep -q '^E: ' "$tmp/lintian.log" || fail "lintian reports errors"
else
    echo "lintian not run: it is not installed"
fi
echo "package_install: all checks passed"
