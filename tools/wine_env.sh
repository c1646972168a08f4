# shellcheck shell=bash
# The environment the Windows build's programs run in under Wine, sourced with the prefix (or
# through tools/with_wine.sh):
#   source tools/wine_env.sh PREFIX
WINEPREFIX=$(realpath -m "$1")  # Wine takes only an absolute path
export WINEPREFIX
export WINEDEBUG=-all                      # Wine's own diagnostics are not the programs' output
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko: nothing here needs them
export WINEARCH=win64
# Wine stores file names in the locale's encoding: in the C locale a name beyond ASCII cannot be
# created at all.
export LC_ALL=C.UTF-8
