#!/usr/bin/env bash
# The Windows unit tests that open a window, under Wine in their own Xvfb server. The other unit
# tests run with no display and skip them.
#
# Usage: run_wine_window_tests.sh UNIT_TESTS_EXE X_PROBE GTEST_FILTER
# Run with the environment of tools/wine_env.sh, in a prefix that tools/wine_prefix.sh readied.
set -euo pipefail

[[ $# -eq 3 ]] || { echo "usage: $0 UNIT_TESTS_EXE X_PROBE GTEST_FILTER" >&2; exit 2; }
readonly UNIT_TESTS=$1 FILTER=$3
X_PROBE=$2
EDITOR_BINARY=()
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

start_private_xvfb
# The prefix's server keeps the display of its first program: start one on this display.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
output=$(wine "$UNIT_TESTS" --gtest_filter="$FILTER" 2>&1) || fail "the window tests failed under Wine:"$'\n'"$output"
grep -q "SKIPPED" <<<"$output" && fail "a window test was skipped with a display:"$'\n'"$output"
echo "$output" | tail -n 3
