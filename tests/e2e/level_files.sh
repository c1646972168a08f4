# shellcheck shell=bash
# Level files for the window tests, written byte by byte as the README's format table gives them.

readonly LEVEL_FILE_SIZE=564

put_byte() {
    local file=$1 offset=$2 value=$3
    # shellcheck disable=SC2059  # the format is the byte's octal escape
    printf "\\$(printf %03o "$value")" | dd of="$file" bs=1 seek="$offset" conv=notrunc status=none
}

# Writes the bytes the README's table gives for the blocks "CODE COL ROW": header 3, 0, 0, 0 and
# each code at 4 + 4 * (14 * row + col), zero everywhere else (also in the cells a larger block
# covers without starting there).
write_expected_level() {
    local file=$1 entry code col row
    shift
    head -c "$LEVEL_FILE_SIZE" /dev/zero >"$file"
    put_byte "$file" 0 3
    for entry in "$@"; do
        read -r code col row <<<"$entry"
        put_byte "$file" $((4 + 4 * (14 * row + col))) "$code"
    done
}
