#!/usr/bin/env bash
# Plays the cases of prefix_cases.table with tanager.exe under Wine, in a
# prefix of its own in WORK: sets the registry's default printer with
# `wine reg`, writes WIN.INI, starts tanager.exe, reads and answers its box
# with a real key press (message_box_answerer), and checks the box, the exit
# status and the orientation that the profile reads afterwards (profile_probe).
#
#   tanager_exe_under_wine.sh TANAGER.EXE ANSWERER.EXE PROBE.EXE CASES WORK
#
# Needs a display (the test command's xvfb-run).
set -uo pipefail
tanager=$1 answerer=$2 probe=$3 cases=$4 work=$5
root=$(cd "$(dirname "$0")/../../.." && pwd)

mkdir -p "$work"
export WINEPREFIX=$work/wine WINEDEBUG=-all
wine_run() { "$root/scripts/wine-run" "$@"; }
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wine_run cmd /c exit >/dev/null 2>&1
key='HKCU\Software\Microsoft\Windows NT\CurrentVersion\Windows'
win_ini=$WINEPREFIX/drive_c/windows/win.ini

failures=0
while IFS=$'\t' read -r name device contents press caption text style status section orientation; do
    case $name in '#'* | '') continue ;; esac
    if [ "$device" = - ]; then
        wine reg delete "$key" /v Device /f >/dev/null 2>&1
    else
        [ "$device" = '""' ] && device=
        wine reg add "$key" /v Device /t REG_SZ /d "$device" /f >/dev/null 2>&1
    fi
    printf '%b' "$contents" > "$win_ini"
    [ "$caption" = '$PROGRAM' ] && caption=$(basename "$tanager")

    boxes=$work/boxes.txt
    rm -f "$boxes"
    wine "$tanager" & program=$!
    if [ "$press" = none ]; then
        wine "$answerer" "$(windows_path "$boxes")" none 4 >/dev/null 2>&1
    else
        wine "$answerer" "$(windows_path "$boxes")" "$press" 30 >/dev/null 2>&1
    fi
    wait "$program"
    actual_status=$?

    printf 'profile-get "%s" "orientation" "?" 128\n' "$section" > "$work/read_back.table"
    wine "$probe" "$(windows_path "$work/read_back.table")" \
        "$(windows_path "$work/read_back.out")" >/dev/null 2>&1
    actual_orientation=$(sed -n 's/.* = [0-9]* "\(.*\)"$/\1/p' "$work/read_back.out")

    expected_box="$caption	$text	$style"
    [ "$style" = - ] && expected_box="no box"
    actual_box=$(cat "$boxes" 2>/dev/null)
    if [ "$actual_box" != "$expected_box" ] || [ "$actual_status" != "$status" ] ||
        [ "$actual_orientation" != "$orientation" ]; then
        failures=$((failures + 1))
        echo "FAILED: $name"
        echo "  box:         $actual_box (expected $expected_box)"
        echo "  exit status: $actual_status (expected $status)"
        echo "  orientation: $actual_orientation (expected $orientation)"
    else
        echo "ok: $name"
    fi
done < "$cases"
exit $((failures > 0))
