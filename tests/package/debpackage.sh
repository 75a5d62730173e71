#!/bin/sh
# Builds the Debian package from the build directory given as $1, unpacks it
# into a temporary root and starts the unpacked program offscreen.
set -eu
build="$1"
version="$2"
work=$(mktemp -d)
pid=""
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cd "$build"
cpack -G DEB -B "$work/out" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/out/zavi-desktop_*.deb)

# Dependencies come from the binaries, so the Qt and libsodium libraries the
# program links must be named.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt5widgets5 libqt5network5 libsodium23 libc6; do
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

# The unpacked program starts and stays up with a settings location of its own.
mkdir -p "$work/home"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" QT_QPA_PLATFORM=offscreen \
    "$program" > "$work/run.log" 2>&1 &
pid=$!
sleep 3
kill -0 "$pid" 2>/dev/null || { cat "$work/run.log" >&2; fail "the program did not stay up"; }
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""
echo "package ok: $(basename "$deb")"
