# shellcheck shell=bash
# The editor's title as the desktop reads it, through saves and loads of files whose names need
# UTF-8. Sourced after x_session.sh by the window tests of each build; the caller defines
# save_level PATH and load_level PATH, which press S or L and answer its dialog with PATH.

# A name of ASCII alone, and one that the C locale cannot convert.
readonly TITLED_LEVEL_NAMES=("my level 7.lvl" "niveau é ü 3.lvl")
# Keys that type what the names hold beyond ASCII, bound before the editor starts. xdotool would
# map a spare key for each such letter and take it back at once, and Wine types only with keys
# that it found on the keyboard when it started: so two keys that it knows, [ and ], change.
map_keys_for_titled_names() {
    "$X_PROBE" rebind-keys eacute=bracketleft udiaeresis=bracketright || fail "could not bind keys to é and ü"
}

# The text of WINDOW's PROPERTY, if it is set as text.
window_text_property() {
    local line
    line=$(LC_ALL=C.UTF-8 xprop -id "$1" "$2" 2>/dev/null) || return 1
    [[ "$line" == *' = "'*'"' ]] || return 1
    line=${line#*= \"}
    echo "${line%\"}"
}

# Every name the desktop reads: WM_NAME, _NET_WM_NAME and, under a window manager, the name that
# it shows (_NET_WM_VISIBLE_NAME), one "PROPERTY: TEXT" per line.
window_titles() {
    local window=$1 property
    local properties=(WM_NAME _NET_WM_NAME)
    [[ -z "$WINDOW_MANAGER_PID" ]] || properties+=(_NET_WM_VISIBLE_NAME)
    for property in "${properties[@]}"; do
        echo "$property: $(window_text_property "$window" "$property" || echo '(not set as text)')"
    done
}

# Waits until every name the desktop reads of the editor's window is EXPECTED.
expect_title() {
    local after=$1 expected=$2
    SEEN_TITLES="(no viewable window of the editor)"
    eventually "$CHECK_TIMEOUT_MS" window_titles_are "$expected" ||
        fail "$after: expected every name of the window to be \"$expected\", saw:
$SEEN_TITLES"
}

# Whether every name the desktop reads of the editor's window is EXPECTED; sets SEEN_TITLES.
window_titles_are() {
    local window line
    window=$(xdotool search --onlyvisible --pid "$EDITOR_PID" | head -n 1)
    [[ -n "$window" ]] || return 1
    SEEN_TITLES=$(window_titles "$window")
    while IFS= read -r line; do [[ "${line#*: }" == "$1" ]] || return 1; done <<<"$SEEN_TITLES"
}

# A stroke, a save, a stroke and a load for each name, in FOLDER: the title follows each step.
titles_follow_saves_and_loads() {
    local folder=$1 index=0 name title=blockedit
    for name in "${TITLED_LEVEL_NAMES[@]}"; do
        place_at $((2 * index)) 2
        expect_title "after placing a block" "*$title"
        save_level "$folder/$name"
        [[ -f "$folder/$name" ]] || fail "after S of \"$name\": expected the file, saw: $(ls "$folder")"
        title="$name — blockedit"
        expect_title "after S of \"$name\"" "$title"
        place_at $((2 * index + 1)) 4
        expect_title "after placing a block in \"$name\"" "*$title"
        load_level "$folder/$name"
        expect_title "after L of \"$name\"" "$title"
        echo "ok: the title follows a stroke, S, a stroke and L of \"$name\""
        index=$((index + 1))
    done
}
