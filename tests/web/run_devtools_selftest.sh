#!/usr/bin/env bash
# The browser tests' DevTools harness (devtools.py) against its own page, in a headless Chromium.
#
# Usage: run_devtools_selftest.sh
set -euo pipefail

[[ $# -eq 0 ]] || { echo "usage: $0" >&2; exit 2; }
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Debian's python3 is the one that sees python3-websocket; another may come first on PATH.
readonly PYTHON=/usr/bin/python3
[[ -x /usr/bin/chromium ]] || fail "expected Debian's chromium at /usr/bin/chromium"
"$PYTHON" -c 'import websocket' 2>/dev/null || fail "expected $PYTHON to import websocket (Debian's python3-websocket)"
exec "$PYTHON" -B "$(dirname "${BASH_SOURCE[0]}")/devtools_selftest.py"
