#!/usr/bin/env bash
# Checks that a program's window shows the program's icon in its title bar,
# in a Wine virtual desktop (where Wine draws the title bars):
#   title_bar_icon.sh PROBE.exe PROGRAM.exe TITLE
# The desktop passes on Wine's status, not the probe's: the verdict is the
# probe's line.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
probe=$1 program=$2 title=$3
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

output=$("$root/scripts/wine-desktop" "TitleBarIcon-$$" "$probe" \
    "$(windows_path "$(realpath "$program")")" "$title")
printf '%s\n' "$output"
if printf '%s\n' "$output" | grep -q -F "the title bar of \"$title\" shows the program's icon"; then
    exit 0
fi
printf '%s\n' "$output" | grep -q -F "the title bar of \"$title\"" ||
    echo "title_bar_icon: the probe ended without a verdict: it lost its display, its desktop or Wine, or it crashed"
exit 1
