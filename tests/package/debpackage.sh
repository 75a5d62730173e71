#!/bin/sh
# Builds the Debian package from the build directory given as $1 (version $2,
# sources in $3, built with Qt major version $4), checks it with lintian and
# by its contents, unpacks it into a temporary root, starts the unpacked
# program offscreen and under X, and checks that every Qt plugin it loads
# comes with a declared dependency.
set -eu
build="$1"
version="$2"
source="$3"
qt="$4"
work=$(mktemp -d)
cleanup() {
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cd "$build"
cpack -G DEB -B "$work/out" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/out/zavi-desktop_*.deb)

# Dependencies come from the binaries, so the Qt and libsodium libraries the
# program links must be named; the SQLite driver of the call log is a plugin,
# which the binaries do not show, so it is declared by hand.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in "libqt${qt}widgets$qt" "libqt${qt}network$qt" "libqt${qt}sql$qt-sqlite" libsodium23 libc6; do
    echo "$depends" | grep -q "$lib" || fail "Depends lacks $lib: $depends"
done
# The program's version and the packaging's first revision.
[ "$(dpkg-deb -f "$deb" Version)" = "$version-1" ] || fail "version $(dpkg-deb -f "$deb" Version)"

# Debian's own checker: no error may stand (warnings and notes are advice).
command -v lintian > /dev/null || fail "lintian is missing (scripts/deps installs it)"
status=0
lintian --tag-display-limit 0 "$deb" > "$work/lintian.log" 2>&1 || status=$?
if grep -q '^E:' "$work/lintian.log"; then
    fail "lintian reports errors:
$(grep '^E:' "$work/lintian.log")"
fi
[ "$status" -eq 0 ] || fail "lintian ended with $status: $(cat "$work/lintian.log")"

dpkg-deb -x "$deb" "$work/root"
doc=usr/share/doc/zavi-desktop
for f in usr/bin/zavi-desktop usr/bin/zavi-default-password \
    usr/share/applications/zavi-desktop.desktop \
    usr/share/icons/hicolor/scalable/apps/zavi-desktop.svg \
    "$doc/copyright" "$doc/changelog.Debian.gz"; do
    [ -f "$work/root/$f" ] || fail "missing /$f"
done
# The icon at every size a desktop looks for, each image as large as its
# folder says; the scalable one a drawing.
for size in 16 22 24 32 48 64 128 256; do
    png="$work/root/usr/share/icons/hicolor/${size}x${size}/apps/zavi-desktop.png"
    [ -f "$png" ] || fail "no ${size}x${size} icon"
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }')
    [ "$dims" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dims"
done
grep -q '<svg' "$work/root/usr/share/icons/hicolor/scalable/apps/zavi-desktop.svg" ||
    fail "the scalable icon is no SVG drawing"
# The copyright file in the machine-readable format; the changelog's newest
# entry is this version.
head -n 1 "$work/root/$doc/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "copyright is not in the machine-readable format"
gzip -dc "$work/root/$doc/changelog.Debian.gz" | head -n 1 | grep -q "^zavi-desktop ($version-1) " ||
    fail "the changelog does not start with version $version-1"
# The menu shows the program under the name the README gives it.
readme_name=$(sed -n 's/^# //p' "$source/README.md" | head -n 1)
menu_name=$(sed -n 's/^Name=//p' "$work/root/usr/share/applications/zavi-desktop.desktop")
[ "$menu_name" = "$readme_name" ] ||
    fail "the menu says \"$menu_name\", the README \"$readme_name\""
# Nothing meant for developers goes in.
if dpkg-deb -c "$deb" | grep -Eq 'simunit|tst_|demo-profile|\.a$|include/'; then
    fail "unexpected files: $(dpkg-deb -c "$deb" | grep -E 'simunit|tst_|demo-profile|\.a$|include/')"
fi

program="$work/root/usr/bin/zavi-desktop"
"$program" --version | grep -qx "zavi-desktop $version" || fail "--version"

# Every installed package with what it provides and depends on, one a line,
# for the closure of the package's dependencies below.
dpkg-query -W -f='${Package}\t${Provides}\t${Depends}, ${Pre-Depends}\t${db:Status-Abbrev}\n' |
    awk -F '\t' '$4 ~ /^ii/' > "$work/installed"
# The packages that installing ours brings: its Depends (every alternative)
# and theirs, through virtual packages too.
awk -F '\t' -v start="$depends" '
    function names(list, out,    n, i, parts, name) {
        n = split(list, parts, /[,|]/)
        for (i = 1; i <= n; i++) {
            name = parts[i]
            sub(/\(.*\)/, "", name); sub(/:.*/, "", name); gsub(/[ \t]/, "", name)
            if (name != "") out[name] = 1
        }
    }
    { deps[$1] = $3; split("", p); names($2, p); for (v in p) providers[v] = providers[v] " " $1 }
    END {
        names(start, todo)
        for (;;) {
            more = 0
            for (name in todo) {
                if (name in seen) continue
                seen[name] = 1; more = 1
                split("", next_)
                names(deps[name], next_)
                n = split(providers[name], alt, " ")
                for (i = 1; i <= n; i++) next_[alt[i]] = 1
                for (d in next_) todo[d] = 1
            }
            if (!more) break
        }
        for (name in seen) print name
    }' "$work/installed" | sort > "$work/closure"

# Starts the unpacked program (with "$@" before it, e.g. a display) and keeps
# the Qt plugins it has loaded after a few seconds, the call log open by then.
run_and_list_plugins() {
    log="$1"; shift
    mkdir -p "$work/home"
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
        "$@" sh -c '"$1" & p=$!; sleep 4; cat /proc/$p/maps > "$2.maps" 2>/dev/null; kill $p' \
        sh "$program" "$log" > "$log" 2>&1 || true
    [ -s "$log.maps" ] || { cat "$log" >&2; fail "the program did not stay up ($*)"; }
    grep -o "/[^ ]*/qt$qt/plugins/[^ ]*\\.so" "$log.maps" | sort -u >> "$work/plugins"
}
: > "$work/plugins"
# The unpacked program starts and stays up with a settings location of its own,
# offscreen and, as on a desktop, under X.
run_and_list_plugins "$work/offscreen.log" env QT_QPA_PLATFORM=offscreen
if command -v xvfb-run > /dev/null; then
    run_and_list_plugins "$work/x11.log" xvfb-run -a env QT_QPA_PLATFORM=xcb
fi
grep -q 'sqldrivers/libqsqlite\.so' "$work/plugins" || fail "the call log's driver was not loaded"
for plugin in $(sort -u "$work/plugins"); do
    # Reading a file of unknown format (the style's icons for the menu bar)
    # makes Qt load every image format plugin the machine has. The program's
    # own images are PNG, which Qt Gui reads itself, so none of them is needed.
    case "$plugin" in */plugins/imageformats/*) continue ;; esac
    owner=$(dpkg -S "$plugin" 2>/dev/null | head -n 1 | cut -d: -f1)
    [ -n "$owner" ] || fail "no package holds $plugin"
    grep -qx "$owner" "$work/closure" || fail "$plugin comes from $owner, which Depends does not bring: $depends"
done
echo "package ok: $(basename "$deb"), plugins: $(sort -u "$work/plugins" | sed 's|.*/plugins/||' | tr '\n' ' ')"
