#!/usr/bin/env bash
# Readies a Wine prefix for running the Windows build's programs and tests:
#   tools/wine_prefix.sh PREFIX [DPI]
# DPI sets the prefix's display scale as winecfg's "Screen resolution" does (96 is 100 %).
# The first use sets the prefix up (wineboot, 10-20 s, without the Mono and Gecko prompts), so
# that later runs measure only the programs. Every use starts the prefix's server (kept for 30 s
# after its last program) and device process with all standard streams closed: otherwise the
# first program's pipes stay open in them, and ctest waits on each test until a timeout. Source
# tools/wine_env.sh for the same environment in the caller.
set -euo pipefail
prefix=$(realpath -m "$1")
# shellcheck source=tools/wine_env.sh
source "$(dirname "$0")/wine_env.sh" "$prefix"
if [[ ! -f "$prefix/system.reg" ]]; then
    mkdir -p "$prefix"
    wineboot -i </dev/null >/dev/null 2>&1
    wineserver -w </dev/null >/dev/null 2>&1
fi
if [[ -n "${2:-}" ]]; then
    [[ "$2" =~ ^[1-9][0-9]*$ ]] || { echo "$0: DPI must be a whole number, not \"$2\"" >&2; exit 2; }
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$2" /f </dev/null >/dev/null 2>&1
    wineserver -w </dev/null >/dev/null 2>&1  # the registry is written, and read again at the next start
fi
wineserver -p30 </dev/null >/dev/null 2>&1 || true  # fails when the server runs already: it is ready
wine cmd /c exit </dev/null >/dev/null 2>&1
