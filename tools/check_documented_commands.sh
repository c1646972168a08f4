#!/usr/bin/env bash
# Runs the README's commands that ./test.sh does not run, in a checkout where ./test.sh has
# passed, so that none of them rots unseen: the benchmarks' smoke run, an install into a scratch
# prefix, the git diff driver (with the installed level tool), the fuzzer's longer run for a few
# seconds, and the Wine prefix with the editor started in it. tools/check_fresh_root.sh runs it
# after ./test.sh; it runs the README's other commands itself.
#
# First, every command line of the README's sh blocks must be one that this script, ./test.sh or
# the fresh root runs: a command documented later must be given a place here.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
    echo "FAIL: documented commands: $*" >&2
    exit 1
}

# Each command line of the README's sh blocks, and what runs it on a clean clone in CI.
declare -A RUN_BY=(
    ["./run.sh"]="the fresh root, without a display and then opening the window"
    ["./test.sh"]="the fresh root"
    ["env -u WAYLAND_DISPLAY blockedit"]="every X11 window test in ./test.sh: x_session.sh unsets WAYLAND_DISPLAY"
    ["cd build-sanitize/tests/fuzz"]="fuzz_for_a_few_seconds, below"
    ["bash ../../../tests/fuzz/fuzz_for.sh ./level_file_fuzzer 3600 seed_corpus grown_corpus"]="fuzz_for_a_few_seconds, below, for 5 s"
    ["blockedit-level render LEVEL OUT.png [--scale 1..8]"]="tests/leveltool and the window test level_tool_render_equals_window, in ./test.sh"
    ["blockedit-level check LEVEL..."]="tests/leveltool, in ./test.sh"
    ["blockedit-level print LEVEL"]="tests/leveltool, in ./test.sh, and git_diff_driver, below"
    ["echo '*.lvl diff=blockedit-level' >> .gitattributes"]="git_diff_driver, below"
    ["git config diff.blockedit-level.textconv 'blockedit-level print'"]="git_diff_driver, below"
    ["cmake --build build --target package"]="tools/check_package.sh, in ./test.sh"
    ["sudo apt install ./build/blockedit_0.1.0_amd64.deb"]="the fresh root's package root, as apt-get install"
    ["sudo apt purge blockedit"]="the fresh root's package root, as apt-get purge"
    ["sudo cmake --install build"]="install_into_a_scratch_prefix, below"
    ["tools/windows_zip.sh"]="the fresh root, on the clone that only ./run.sh has built in"
    ["tools/windows_msi.sh"]="the fresh root, on the clone that only ./run.sh has built in"
    ["tools/web_site.sh"]="the fresh root, on the clone that only ./run.sh has built in"
    ["python3 -m http.server 8000 --bind 127.0.0.1 --directory build-web/site"]="serve_the_site, below"
    ["tools/wine_prefix.sh ~/.blockedit-wine"]="editor_in_its_own_wine_prefix, below, with a scratch HOME"
    ["tools/with_wine.sh ~/.blockedit-wine wine build-windows/blockedit.exe"]="editor_in_its_own_wine_prefix, below"
    ["cmake -S . -B build-portable -DBLOCKEDIT_BACKEND=none -DBLOCKEDIT_TESTS=ON"]="the fresh root, before anything else is installed"
    ['cmake --build build-portable -j"$(nproc)" && ctest --test-dir build-portable']="the fresh root, before anything else is installed"
)

# The lines inside ```sh blocks, without their comments.
readme_commands() {
    awk '/^```sh$/ { inside = 1; next } /^```/ { inside = 0 } inside' README.md |
        sed -E 's/[[:space:]]+#.*$//; s/^[[:space:]]+//' | grep -v '^$'
}

every_documented_command_has_a_place() {
    local line documented=()
    while IFS= read -r line; do
        documented+=("$line")
        [[ -v "RUN_BY[$line]" ]] || fail "the README documents \"$line\", which CI never runs: give it a place in $0"
    done < <(readme_commands)
    for line in "${!RUN_BY[@]}"; do
        printf '%s\n' "${documented[@]}" | grep -qxF -- "$line" ||
            fail "$0 names \"$line\", which the README no longer documents"
    done
    echo "ok: each of the README's ${#documented[@]} command lines runs in CI"
}

SCRATCH=$(mktemp -d /tmp/blockedit-documented.XXXXXX)
trap 'rm -rf "$SCRATCH"' EXIT
readonly PREFIX=$SCRATCH/prefix

fuzz_for_a_few_seconds() {
    (cd build-sanitize/tests/fuzz &&
        bash ../../../tests/fuzz/fuzz_for.sh ./level_file_fuzzer 5 seed_corpus "$SCRATCH/grown_corpus") ||
        fail "the fuzzer's longer run failed"
    [[ -n "$(ls -A "$SCRATCH/grown_corpus")" ]] || fail "the fuzzer's longer run kept no input in its folder"
}

install_into_a_scratch_prefix() {
    cmake --install build --prefix "$PREFIX" >/dev/null || fail "cmake --install build failed"
    local file
    for file in bin/blockedit bin/blockedit-level share/applications/io.github.blockedit.Blockedit.desktop \
        share/man/man1/blockedit.1.gz share/doc/blockedit/README.md; do
        [[ -f "$PREFIX/$file" ]] || fail "cmake --install placed no $file"
    done
    "$PREFIX/bin/blockedit-level" --version >/dev/null || fail "the installed blockedit-level does not run"
    echo "ok: cmake --install placed the programs, the desktop entry, the man pages and the documents"
}

# A level changed in one cell: git diff shows that row before and after, as print writes it.
git_diff_driver() {
    local repository=$SCRATCH/levels row_before row_after diff
    # Whoever sets up the driver has git; a fresh system may not.
    tools/ensure_packages.sh git || fail "could not install git"
    git init --quiet "$repository"
    cp docs/sample.lvl "$repository/level.lvl"
    (
        cd "$repository"
        export PATH=$PREFIX/bin:$PATH GIT_AUTHOR_NAME=ci GIT_AUTHOR_EMAIL=ci@localhost
        export GIT_COMMITTER_NAME=ci GIT_COMMITTER_EMAIL=ci@localhost
        echo '*.lvl diff=blockedit-level' >> .gitattributes
        git config diff.blockedit-level.textconv 'blockedit-level print'
        git add . && git commit --quiet -m level
        row_before=$(blockedit-level print level.lvl | sed -n 6p)
        # The code of cell (5, 5) becomes the wall block's, 10.
        printf '\012' | dd of=level.lvl bs=1 seek=$((4 + 4 * (14 * 5 + 5))) conv=notrunc status=none
        row_after=$(blockedit-level print level.lvl | sed -n 6p)
        [[ "$row_before" != "$row_after" ]] || fail "the changed cell left print's row 5 as it was"
        diff=$(git diff level.lvl)
        grep -qxF -- "-$row_before" <<<"$diff" && grep -qxF -- "+$row_after" <<<"$diff" ||
            fail "expected git diff to show row 5 before and after as print writes it, saw: $diff"
    )
    echo "ok: git diff shows a level's change through blockedit-level print"
}

# The README's two Wine commands, with HOME a session's own; the editor must show its window and
# end with status 0 on a close request, and the prefix's server ends with the session.
editor_in_its_own_wine_prefix() {
    (
        X_PROBE=$PWD/build/tests/x11/x_probe
        # shellcheck source=tests/e2e/x_session.sh
        source tests/e2e/x_session.sh
        export WINEPREFIX=~/.blockedit-wine
        # As on a desktop, the prefix is readied with the display set: its Wine server keeps the
        # display of its first program.
        start_private_xvfb
        tools/wine_prefix.sh ~/.blockedit-wine >/dev/null || fail "tools/wine_prefix.sh ~/.blockedit-wine failed"
        tools/with_wine.sh ~/.blockedit-wine wine build-windows/blockedit.exe >"$SESSION_DIR/wine.out" 2>&1 &
        EDITOR_PID=$!
        "$X_PROBE" wait-window blockedit 20000 >/dev/null ||
            fail "expected blockedit.exe's window within 20 s: $(cat "$SESSION_DIR/wine.out")"
        "$X_PROBE" close blockedit
        expect_editor_exit 0 "$EXIT_TIMEOUT_MS" "of blockedit.exe after a close request"
    )
    echo "ok: tools/with_wine.sh started blockedit.exe in ~/.blockedit-wine, and it closed with status 0"
}

serve_the_site() {
    python3 -m http.server 8000 --bind 127.0.0.1 --directory build-web/site >"$SCRATCH/server.out" 2>&1 &
    local server=$! served
    served=$(/usr/bin/python3 - <<'PYTHON'
import time, urllib.request
for attempt in range(50):
    try:
        page = urllib.request.urlopen('http://127.0.0.1:8000/')
        module = urllib.request.urlopen('http://127.0.0.1:8000/blockedit.wasm')
        print(page.status, 'Content-Security-Policy' in page.read().decode(), module.headers['Content-Type'])
        break
    except OSError:
        time.sleep(0.1)
PYTHON
    )
    kill "$server"
    [[ "$served" == "200 True application/wasm" ]] ||
        fail "expected the served site's page and module, saw: ${served:-nothing} $(cat "$SCRATCH/server.out")"
    echo "ok: python3 -m http.server serves the site's page and its module as application/wasm"
}

every_documented_command_has_a_place
fuzz_for_a_few_seconds
install_into_a_scratch_prefix
git_diff_driver
editor_in_its_own_wine_prefix
serve_the_site
bench/run.sh --smoke || fail "bench/run.sh --smoke failed"
echo "PASS: the README's commands beyond ./test.sh"
