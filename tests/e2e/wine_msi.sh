# shellcheck shell=bash
# Helpers for the installer's tests under Wine, sourced after x_session.sh (fail, SESSION_DIR) by
# scripts that run with set -euo pipefail. Each test installs into a fresh copy of a prefix in which
# only wineboot ran, with a server of its own that ends with the test.

readonly UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# shellcheck disable=SC1003  # the folder's path ends with a backslash, as the installer writes it
readonly INSTALL_FOLDER='C:\Program Files\blockedit\'
MSI_PREFIX=""

# Wine's drive Z: is the root folder.
windows_path() {
    local path
    path=$(realpath -m "$1")
    echo "Z:${path//\//\\}"
}

# A path on the prefix's drive C: as a path here.
prefix_path() {
    local path=$1
    [[ "$path" == [Cc]:\\* ]] || fail "expected a path on drive C:, saw \"$path\""
    path=${path:3}
    path=${path%\\}
    echo "$WINEPREFIX/drive_c/${path//\\//}"
}

# Copies TEMPLATE beside itself (a copy takes about a second, wineboot 20 s), takes Wine's
# environment for the copy, with no display unless the caller has started one (and the session's
# own home and bus from x_session.sh), and starts the copy's server and services. They end with
# end_msi_prefix, or 30 s after the last program if the test is killed.
start_fresh_prefix() {
    local template=$1
    [[ -f "$template/system.reg" ]] || fail "expected a Wine prefix in $template: run tools/wine_prefix.sh $template"
    MSI_PREFIX=$(mktemp -d "$template-test.XXXXXX")
    cp -a --reflink=auto "$template/." "$MSI_PREFIX/"
    # shellcheck source-path=SCRIPTDIR source=../../tools/wine_env.sh
    source "$(dirname "${BASH_SOURCE[0]}")/../../tools/wine_env.sh" "$MSI_PREFIX"
    # Else Wine turns each Start menu entry into a desktop file in HOME.
    export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
    [[ -n "${XVFB_PID:-}" ]] || unset DISPLAY
    # With every standard stream closed: the services that the first program starts keep its
    # streams, and whoever reads them would wait for the services to end.
    wineserver -p30 </dev/null >/dev/null 2>&1
    wine cmd /c exit </dev/null >/dev/null 2>&1
}

# Ends every process of the prefix, which also writes its registry to its files, and removes it.
end_msi_prefix() {
    [[ -n "$MSI_PREFIX" ]] || return 0
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -w </dev/null >/dev/null 2>&1 || true
    rm -rf "$MSI_PREFIX"
    MSI_PREFIX=""
}

# Runs msiexec with ARGUMENTS and prints its whole exit code: wine's own status keeps only the
# low 8 bits (1603 becomes 67).
msiexec_code() {
    local output
    output=$(wine cmd /c start "" /wait msiexec "$@" '&' call echo '%^ERRORLEVEL%' </dev/null 2>"$SESSION_DIR/msiexec.err") ||
        true
    output=${output//$'\r'/}
    [[ "$output" =~ ^[0-9]+$ ]] ||
        fail "expected cmd to print msiexec's exit code, saw \"$output\"; its errors: $(cat "$SESSION_DIR/msiexec.err")"
    echo "$output"
}

# Runs msiexec ARGUMENTS... with no user interface and a full log, which the caller may read by
# the name it gives, and fails unless the exit code is EXPECTED.
run_msiexec() {
    local expected=$1 log=$2 code
    shift 2
    code=$(msiexec_code "$@" /qn /l*v "$(windows_path "$log")")
    [[ "$code" == "$expected" ]] ||
        fail "msiexec $*: expected exit code $expected, saw $code; the end of its log:"$'\n'"$(tail -n 15 "$log" 2>/dev/null)"
}

# The full log of PACKAGE's install.
install_log() { echo "$SESSION_DIR/$(basename "$1").log"; }

install_package() { run_msiexec 0 "$(install_log "$1")" /i "$(windows_path "$1")"; }

# The value the log of an install gives the property NAME.
logged_property() {
    sed -n "s/^Property(S): $2 = //p" "$1" | tail -n 1
}

# A row's value in the package's Property table, which is read once.
package_property() {
    local table
    table="$SESSION_DIR/$(basename "$1").Property"
    [[ -f "$table" ]] || msiinfo export "$1" Property | tr -d '\r' >"$table" || fail "could not read the tables of $1"
    awk -F '\t' -v name="$2" '$1 == name { print $2 }' "$table"
}

# "NAME=DATA" of each value of the registry key KEY as reg prints it, one a line.
registry_values() {
    wine reg query "$1" </dev/null 2>/dev/null | tr -d '\r' | sed -n 's/^    \([^ ]*\)    REG_[A-Z_]*    /\1=/p'
}

# The data of value NAME in the lines of registry_values given second, or nothing.
value_of() { sed -n "s/^$1=//p" <<<"$2"; }

# "CODE<TAB>VERSION" of each Add or Remove Programs entry named blockedit, one a line: the key's
# name is the product's code.
product_entries() {
    wine reg query "$UNINSTALL_KEY" /s </dev/null 2>/dev/null | tr -d '\r' | awk -F '    ' '
        /^HKEY_/ { key = $0; sub(/.*\\/, "", key) }
        $2 == "DisplayName" { name[key] = $4 }
        $2 == "DisplayVersion" { version[key] = $4 }
        END { for (key in name) if (name[key] == "blockedit") printf "%s\t%s\n", key, version[key] }'
}

# There is one entry, of PACKAGE's version, and it is PACKAGE's.
expect_one_entry_of() {
    local package=$1 after=$2 entries code
    code=$(package_property "$package" ProductCode)
    entries=$(product_entries)
    [[ "$entries" == "$code"$'\t'"$(package_property "$package" ProductVersion)" ]] ||
        fail "$after: expected one Add or Remove Programs entry, $code of version $(package_property "$package" ProductVersion), saw: ${entries:-none}"
}

# The files PACKAGE holds, unpacked once into the session's folder; prints the folder.
package_files() {
    local folder
    folder="$SESSION_DIR/files of $(basename "$1")"
    [[ -d "$folder" ]] || { mkdir "$folder" && msiextract --directory "$folder" "$1" >/dev/null; } ||
        fail "could not unpack $1"
    echo "$folder/blockedit"
}

# The install folder holds exactly PACKAGE's files, and its level tool is PACKAGE's version.
expect_installed_files_of() {
    local package=$1 after=$2 folder difference version
    folder=$(prefix_path "$INSTALL_FOLDER")
    difference=$(diff -r "$(package_files "$package")" "$folder" 2>&1) ||
        fail "$after: expected $INSTALL_FOLDER to hold exactly the files of $(basename "$package"), saw: $difference"
    version=$(wine "$folder/blockedit-level.exe" --version </dev/null 2>&1 | tr -d '\r')
    [[ "$version" == "blockedit-level $(package_property "$package" ProductVersion)" ]] ||
        fail "$after: expected the installed blockedit-level.exe to be version $(package_property "$package" ProductVersion), saw \"$version\""
}

# A GUID as the installer's registry keys name it: each of the first three groups reversed, and
# the two digits of each byte after them swapped.
packed_guid() {
    local hex=${1//[\{\}-]/} packed="" i
    for ((i = 7; i >= 0; i--)); do packed+=${hex:i:1}; done
    for ((i = 11; i >= 8; i--)); do packed+=${hex:i:1}; done
    for ((i = 15; i >= 12; i--)); do packed+=${hex:i:1}; done
    for ((i = 16; i < 32; i += 2)); do packed+=${hex:i+1:1}${hex:i:1}; done
    echo "$packed"
}
