# shellcheck shell=bash
# The environment Debian's emscripten builds in, sourced by the scripts that build for the browser:
#   source tools/web_env.sh
# Its optimiser needs Debian's acorn, which a node installed elsewhere does not look for.
export NODE_PATH=/usr/share/nodejs
# emcc runs on the first python3 on PATH; Debian's has what it needs.
export EMSDK_PYTHON=/usr/bin/python3
