#!/usr/bin/env bash
# The Windows installer under Wine, one case per run, each in a fresh prefix:
#   install    msiexec /i … /qn installs the package's files in Program Files\blockedit, a Start
#              menu entry for blockedit.exe with the program's icon, and an Add or Remove Programs
#              entry with its name, version, publisher and icon and no Modify button
#   first_run  the Start menu entry opens the installed editor's 672x480 window
#   upgrade    the later package replaces the earlier: one entry, the later version and files
#   downgrade  the earlier package over the later is refused, silently with exit code 1603 and
#              otherwise with a message, and changes nothing
#   uninstall  the entry's uninstall command leaves no file, folder, shortcut or registry key
#
# Usage: run_wine_msi_test.sh CASE TEMPLATE_PREFIX PACKAGE LATER_PACKAGE LICENSE X_PROBE
#   TEMPLATE_PREFIX is a prefix that tools/wine_prefix.sh readied and nothing else ran in;
#   LATER_PACKAGE is PACKAGE built from the same tree at a later version.
set -euo pipefail

[[ $# -eq 6 ]] || { echo "usage: $0 CASE TEMPLATE_PREFIX PACKAGE LATER_PACKAGE LICENSE X_PROBE" >&2; exit 2; }
readonly CASE=$1 TEMPLATE=$2 PACKAGE=$3 LATER_PACKAGE=$4 LICENSE=$5
X_PROBE=$6
EDITOR_BINARY=()
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
# shellcheck source-path=SCRIPTDIR source=wine_msi.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine_msi.sh"
# The prefix's processes go first: the editor under test is one of them.
trap 'end_msi_prefix; end_session' EXIT

# A first program in a fresh prefix starts Wine's services too.
WINDOW_TIMEOUT_MS=20000
readonly DOWNGRADE_MESSAGE_CAPTION="Install Failed"  # Wine's caption for the message of a refused install

# The Start menu entry in the folder that the log of PACKAGE's install names: it starts the
# installed blockedit.exe and shows the package's icon, which the installer keeps. Sets SHORTCUT.
expect_start_menu_entry() {
    local package=$1 info target icon
    SHORTCUT="$(prefix_path "$(logged_property "$(install_log "$package")" ProgramMenuFolder)")/blockedit.lnk"
    [[ -f "$SHORTCUT" ]] || fail "expected the Start menu entry $SHORTCUT, found none"
    info=$(lnkinfo "$SHORTCUT") || fail "lnkinfo could not read $SHORTCUT"
    target=$(sed -n 's/^\tLocal path\t*: //p' <<<"$info")
    [[ "$target" == "${INSTALL_FOLDER}blockedit.exe" ]] ||
        fail "expected the Start menu entry to start ${INSTALL_FOLDER}blockedit.exe, saw \"$target\""
    icon=$(sed -n 's/^\tIcon location\t*: //p' <<<"$info")
    [[ -n "$icon" ]] || fail "expected the Start menu entry to name an icon:"$'\n'"$info"
    expect_icon_of "$package" "$(prefix_path "$icon")" "the Start menu entry's icon"
}

# FILE is the icon that PACKAGE holds (its ARPPRODUCTICON row).
expect_icon_of() {
    local package=$1 file=$2 what=$3 streams
    streams="$SESSION_DIR/streams of $(basename "$package")"
    [[ -d "$streams" ]] || { mkdir "$streams" && msidump --streams --directory "$streams" "$package" >/dev/null; }
    cmp -s "$streams/_Streams/Icon.$(package_property "$package" ARPPRODUCTICON)" "$file" ||
        fail "expected $what, $file, to be the icon of $(basename "$package")"
}

expect_product_entry() {
    local code key values name expected seen
    code=$(package_property "$PACKAGE" ProductCode)
    expect_one_entry_of "$PACKAGE" "after the install"
    key="$UNINSTALL_KEY\\$code"
    values=$(registry_values "$key")
    # Each value the entry must have, as reg prints it.
    for name in "DisplayName=blockedit" "DisplayVersion=$(package_property "$PACKAGE" ProductVersion)" \
        "Publisher=$(sed -n 's/^Copyright ([cC]) [0-9, -]* //p' "$LICENSE")" "NoModify=0x1" \
        "UninstallString=MsiExec.exe /X$code"; do
        expected=${name#*=}
        name=${name%%=*}
        seen=$(value_of "$name" "$values")
        [[ "$seen" == "$expected" ]] || fail "expected $name \"$expected\" in $key, saw \"$seen\""
    done
    # Add or Remove Programs takes the product's icon from the installer's own key of it.
    key="HKLM\\Software\\Classes\\Installer\\Products\\$(packed_guid "$code")"
    seen=$(value_of ProductIcon "$(registry_values "$key")")
    [[ -n "$seen" ]] || fail "expected a ProductIcon in $key, found none"
    expect_icon_of "$PACKAGE" "$(prefix_path "$seen")" "the Add or Remove Programs entry's icon"
}

case_install() {
    start_fresh_prefix "$TEMPLATE"
    install_package "$PACKAGE"
    local folder
    folder=$(logged_property "$(install_log "$PACKAGE")" INSTALLFOLDER)
    [[ "$folder" == "$INSTALL_FOLDER" ]] || fail "expected the install in $INSTALL_FOLDER, saw $folder"
    expect_installed_files_of "$PACKAGE" "after the install"
    expect_start_menu_entry "$PACKAGE"
    expect_product_entry
    echo "PASS: the package installed its files, its Start menu entry and its Add or Remove Programs entry"
}

case_first_run() {
    start_private_xvfb
    start_fresh_prefix "$TEMPLATE"
    install_package "$PACKAGE"
    expect_start_menu_entry "$PACKAGE"
    # As the Start menu starts it; start waits for the editor to end.
    EDITOR_BINARY=(wine start /wait /unix "$SHORTCUT")
    start_editor
    "$X_PROBE" close blockedit
    expect_editor_exit 0 "$EXIT_TIMEOUT_MS" "after a close request"
    echo "PASS: the Start menu entry opened the installed editor's ${WINDOW_WIDTH}x$WINDOW_HEIGHT window"
}

case_upgrade() {
    start_fresh_prefix "$TEMPLATE"
    install_package "$PACKAGE"
    install_package "$LATER_PACKAGE"
    expect_one_entry_of "$LATER_PACKAGE" "after the upgrade"
    cmp -s "$(package_files "$PACKAGE")/blockedit-level.exe" "$(package_files "$LATER_PACKAGE")/blockedit-level.exe" &&
        fail "expected the later package's blockedit-level.exe to differ from the earlier's, so that the files tell them apart"
    expect_installed_files_of "$LATER_PACKAGE" "after the upgrade"
    expect_start_menu_entry "$LATER_PACKAGE"
    echo "PASS: the later package replaced the earlier"
}

case_downgrade() {
    start_private_xvfb  # for the message
    start_fresh_prefix "$TEMPLATE"
    install_package "$LATER_PACKAGE"
    local package log code
    package=$(windows_path "$PACKAGE")
    run_msiexec 1603 "$SESSION_DIR/downgrade.log" /i "$package"
    expect_one_entry_of "$LATER_PACKAGE" "after the silent downgrade"
    expect_installed_files_of "$LATER_PACKAGE" "after the silent downgrade"

    # With its user interface, msiexec says why, and ends when the message is closed.
    msiexec_code /i "$package" >"$SESSION_DIR/interactive.code" &
    local installer=$!
    "$X_PROBE" wait-window "$DOWNGRADE_MESSAGE_CAPTION" "$WINDOW_TIMEOUT_MS" >/dev/null ||
        fail "expected msiexec to show a message \"$DOWNGRADE_MESSAGE_CAPTION\" within $WINDOW_TIMEOUT_MS ms"
    "$X_PROBE" close "$DOWNGRADE_MESSAGE_CAPTION"
    wait "$installer" || fail "could not read msiexec's exit code after the message"
    code=$(cat "$SESSION_DIR/interactive.code")
    [[ "$code" == 1603 ]] || fail "expected exit code 1603 after the message, saw $code"
    expect_one_entry_of "$LATER_PACKAGE" "after the downgrade with its message"
    echo "PASS: the earlier package was refused over the later one, silently with 1603 and with a message"
}

case_uninstall() {
    start_fresh_prefix "$TEMPLATE"
    local before="$SESSION_DIR/before.files" after="$SESSION_DIR/after.files" command code difference
    (cd "$WINEPREFIX" && find . | sort) >"$before"
    install_package "$PACKAGE"
    expect_one_entry_of "$PACKAGE" "after the install"
    # As Add or Remove Programs runs it.
    code=$(package_property "$PACKAGE" ProductCode)
    command=$(value_of UninstallString "$(registry_values "$UNINSTALL_KEY\\$code")")
    [[ "$command" == "MsiExec.exe /X$code" ]] || fail "expected the uninstall command \"MsiExec.exe /X$code\", saw \"$command\""
    run_msiexec 0 "$SESSION_DIR/uninstall.log" "/X$code"
    [[ -z "$(product_entries)" ]] || fail "expected no Add or Remove Programs entry after the uninstall, saw: $(product_entries)"

    # The server writes the registry to its files as it ends.
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -w </dev/null >/dev/null 2>&1 || true
    (cd "$WINEPREFIX" && find . | sort) >"$after"
    # Windows Installer's own folder, which every Windows has, is the one thing that stays.
    difference=$(diff "$before" "$after" | grep '^[<>]' | grep -vxF '> ./drive_c/windows/Installer' || true)
    [[ -z "$difference" ]] || fail "expected the uninstall to leave the prefix's files as they were, saw:"$'\n'"$difference"
    local name found
    for name in blockedit "$code" "$(packed_guid "$code")" "$(packed_guid "$(package_property "$PACKAGE" UpgradeCode)")"; do
        found=$(grep -i -F -- "$name" "$WINEPREFIX"/*.reg || true)
        [[ -z "$found" ]] || fail "expected no registry key or value naming $name after the uninstall, saw:"$'\n'"$found"
    done
    echo "PASS: the uninstall left no file, folder, shortcut or registry key"
}

case "$CASE" in
    install | first_run | upgrade | downgrade | uninstall) "case_$CASE" ;;
    *) echo "$0: no case \"$CASE\"" >&2; exit 2 ;;
esac
