#!/bin/sh
# Runs lupdate over the sources into a copy of each translation file and
# fails when a user-visible text has no finished translation there (a new or
# changed text) or when a translation belongs to a text that is gone. The
# files after -pluralonly hold only the texts with plural forms (English's).
#
#   tscheck.sh LUPDATE SOURCE_ROOT "DIR DIR..." FILE.ts... [-pluralonly FILE.ts...]
set -eu
lupdate=$1
root=$2
dirs=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
only=""
for ts in "$@"; do
    if [ "$ts" = -pluralonly ]; then
        only=-pluralonly
        continue
    fi
    copy="$work/$(basename "$ts")"
    cp "$ts" "$copy"
    # shellcheck disable=SC2086
    (cd "$root" && "$lupdate" -locations none $only $dirs -ts "$copy") >"$work/lupdate.log" 2>&1 || {
        cat "$work/lupdate.log" >&2
        exit 1
    }
    # One line per faulty message: what is wrong, its context and source.
    problems=$(awk '
        /<name>/ { c = $0; sub(/.*<name>/, "", c); sub(/<\/name>.*/, "", c); context = c }
        /<message/ { source = ""; inmsg = 1 }
        inmsg && /<source>/ { s = $0; sub(/.*<source>/, "", s); sub(/<\/source>.*/, "", s); source = s }
        inmsg && /<translation/ {
            if ($0 ~ /type="unfinished"/) print "untranslated: " context ": " source
            else if ($0 ~ /type="(vanished|obsolete)"/) print "no longer in the sources: " context ": " source
            else if ($0 ~ /<translation\/>|<translation><\/translation>/) print "empty: " context ": " source
        }
        /<\/message>/ { inmsg = 0 }
    ' "$copy")
    if [ -n "$problems" ]; then
        echo "$(basename "$ts"):" >&2
        echo "$problems" | sed 's/^/  /' >&2
        status=1
    fi
done
if [ "$status" -ne 0 ]; then
    echo "Update the files with lupdate (cmake --build <dir> --target zavi_lupdate) and translate." >&2
fi
exit "$status"
