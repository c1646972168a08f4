#!/usr/bin/env bash
# The installer's tables where Wine is lenient and Windows is not, or where only a later version
# would show a fault: an x64 package with 64-bit components under Program Files' 64-bit folder,
# per machine; the fixed UpgradeCode with the rows that find earlier versions to replace and
# later ones to refuse, the refusal's message, and the earlier version removed before anything
# is installed; the version, publisher and Add or Remove Programs settings.
#
# Usage: check_msi_tables.sh PACKAGE VERSION LICENSE
set -euo pipefail

[[ $# -eq 3 ]] || { echo "usage: $0 PACKAGE VERSION LICENSE" >&2; exit 2; }
PACKAGE=$(realpath "$1")
readonly PACKAGE VERSION=$2 LICENSE=$3
# Every release's package must carry this one: Windows finds the versions to replace by it.
readonly UPGRADE_CODE="{F61AED3E-E08A-487A-A5A7-20F85EA56429}"

TABLES=$(mktemp -d /tmp/blockedit-msi-tables.XXXXXX)
trap 'rm -rf "$TABLES"' EXIT
# Each table's rows, their fields joined by tabs, without the lines of names, types and keys. A
# table's binary fields are written as files in the working folder.
for table in Property Icon Component Directory Shortcut Upgrade LaunchCondition InstallUISequence \
    InstallExecuteSequence; do
    (cd "$TABLES" && msiinfo export "$PACKAGE" "$table") | tr -d '\r' | tail -n +4 >"$TABLES/$table.idt" || {
        echo "FAIL: $PACKAGE: could not read its $table table" >&2
        exit 1
    }
done
FAILURES=0

fail_check() {
    echo "FAIL: $PACKAGE: $*" >&2
    FAILURES=$((FAILURES + 1))
}

rows() { cat "$TABLES/$1.idt"; }

# The field of the row of TABLE whose first field is KEY, by the field's number (from 1).
field() { awk -F '\t' -v key="$2" -v column="$3" '$1 == key { print $column }' "$TABLES/$1.idt"; }

expect_field() {
    local table=$1 key=$2 column=$3 expected=$4 seen
    seen=$(field "$table" "$key" "$column")
    [[ "$seen" == "$expected" ]] || fail_check "$table $key: expected field $column to be \"$expected\", saw \"$seen\""
}

template=$(msiinfo suminfo "$PACKAGE" | sed -n 's/^Template: //p')
[[ "$template" == "x64;1033" ]] || fail_check "expected the template (platform and languages) \"x64;1033\", saw \"$template\""

holder=$(sed -n 's/^Copyright ([cC]) [0-9, -]* //p' "$LICENSE")
for property in "ProductVersion=$VERSION" "Manufacturer=$holder" "ProductName=blockedit" "UpgradeCode=$UPGRADE_CODE" \
    "ALLUSERS=1" "ARPNOMODIFY=1" "ARPPRODUCTICON=blockedit.ico"; do
    expect_field Property "${property%%=*}" 2 "${property#*=}"
done
[[ -n "$(field Icon "$(field Property ARPPRODUCTICON 2)" 1)" ]] || fail_check "ARPPRODUCTICON names no row of the Icon table"

# 256 marks a 64-bit component: its files and registry values go to the 64-bit locations.
not_64_bit=$(rows Component | awk -F '\t' 'int($4 / 256) % 2 == 0 { print $1 " (attributes " $4 ")" }')
[[ -z "$not_64_bit" ]] || fail_check "expected every component to be 64-bit, saw:"$'\n'"$not_64_bit"
[[ -n "$(rows Component)" ]] || fail_check "expected components, found none"
expect_field Directory INSTALLFOLDER 2 ProgramFiles64Folder
expect_field Directory INSTALLFOLDER 3 blockedit
expect_field Shortcut EditorShortcut 5 "[INSTALLFOLDER]blockedit.exe"
expect_field Shortcut EditorShortcut 9 blockedit.ico

# An earlier version is migrated and removed (attributes 1); a later one is only detected
# (attributes 2), and the launch condition refuses the install then. Neither bound includes this
# version.
expected_upgrade_rows=$(printf '%s\t%s\t%s\t\t%s\t\t%s\n' \
    "$UPGRADE_CODE" "" "$VERSION" 1 WIX_UPGRADE_DETECTED \
    "$UPGRADE_CODE" "$VERSION" "" 2 WIX_DOWNGRADE_DETECTED)
[[ "$(rows Upgrade | sort)" == "$(sort <<<"$expected_upgrade_rows")" ]] ||
    fail_check "expected the Upgrade rows:"$'\n'"$expected_upgrade_rows"$'\n'"saw:"$'\n'"$(rows Upgrade)"
message=$(field LaunchCondition "NOT WIX_DOWNGRADE_DETECTED" 2)
[[ "$message" == *"later version"* ]] || fail_check "expected a launch condition that refuses a later version with a message, saw \"$message\""

# Related products are found before the launch conditions are checked, with the user interface
# and without it, and the earlier version goes before this one's files come.
sequence() { field "$1" "$2" 3; }
for table in InstallUISequence InstallExecuteSequence; do
    find_related=$(sequence "$table" FindRelatedProducts) conditions=$(sequence "$table" LaunchConditions)
    [[ -n "$find_related" && -n "$conditions" ]] && ((find_related < conditions)) ||
        fail_check "$table: expected FindRelatedProducts ($find_related) before LaunchConditions ($conditions)"
done
remove=$(sequence InstallExecuteSequence RemoveExistingProducts)
validate=$(sequence InstallExecuteSequence InstallValidate) initialize=$(sequence InstallExecuteSequence InstallInitialize)
[[ -n "$remove" ]] && ((validate < remove && remove < initialize)) ||
    fail_check "expected RemoveExistingProducts ($remove) between InstallValidate ($validate) and InstallInitialize ($initialize)"

((FAILURES == 0)) || exit 1
echo "PASS: $PACKAGE: x64, 64-bit components, per machine, version $VERSION, and the upgrade rows"
