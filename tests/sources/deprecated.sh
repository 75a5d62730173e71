#!/bin/sh
# Fails on Qt functions that newer Qt releases deprecate: every build
# treats warnings as errors, so one use would break the build on such a Qt
# even though the Qt here still takes it quietly.
#   deprecated.sh SOURCE_DIR
set -eu
src=$1
# qAsConst and qExchange: deprecated in Qt 6.6 for std::as_const and
# std::exchange.
found=$(grep -rnE '\b(qAsConst|qExchange)\(' "$src" \
    --include='*.cpp' --include='*.h' \
    --exclude-dir='build*' --exclude-dir='.git' || true)
if [ -n "$found" ]; then
    echo "Deprecated in newer Qt (use std::as_const / std::exchange):" >&2
    echo "$found" >&2
    exit 1
fi
