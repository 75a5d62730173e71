#!/bin/sh
# Builds the Debian package from the build directory given as $1, unpacks it
# into a temporary root, starts the unpacked program offscreen and under X,
# and checks that every Qt plugin it loads comes with a declared dependency.
set -eu
build="$1"
version="$2"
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
for lib in libqt5widgets5 libqt5network5 libqt5sql5-sqlite libsodium23 libc6; do
    echo "$depends" | grep -q "$lib" || fail "Depends lacks $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version)"

dpkg-deb -x "$deb" "$work/root"
for f in usr/bin/zavi-desktop usr/bin/zavi-default-password \
    usr/share/applications/zavi-desktop.desktop \
    usr/share/icons/hicolor/128x128/apps/zavi-desktop.png; do
    [ -f "$work/root/$f" ] || fail "missing /$f"
done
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
    grep -o '/[^ ]*/qt5/plugins/[^ ]*\.so' "$log.maps" | sort -u >> "$work/plugins"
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
    owner=$(dpkg -S "$plugin" 2>/dev/null | head -n 1 | cut -d: -f1)
    [ -n "$owner" ] || fail "no package holds $plugin"
    grep -qx "$owner" "$work/closure" || fail "$plugin comes from $owner, which Depends does not bring: $depends"
done
echo "package ok: $(basename "$deb"), plugins: $(sort -u "$work/plugins" | sed 's|.*/plugins/||' | tr '\n' ' ')"
