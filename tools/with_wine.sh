#!/usr/bin/env bash
# Runs a command in the Wine environment of the prefix given first: the Windows build's tests
# run their programs this way (`wine PROGRAM.exe …`), and so does its window test.
#   tools/with_wine.sh PREFIX COMMAND [ARGUMENT...]
set -euo pipefail
# shellcheck source=tools/wine_env.sh
source "$(dirname "$0")/wine_env.sh" "$1"
shift
exec "$@"
