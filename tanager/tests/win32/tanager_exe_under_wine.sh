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
# A server left by an earlier run that was cut short goes first.
wineserver -k >/dev/null 2>&1
wine_run cmd /c exit >/dev/null 2>&1
# One wineserver for every case, kept until the end, and Wine's own
# background programs started here, away from the cases' output.
wineserver -w
wineserver -p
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
    wine "$answerer" "$(windows_path "$boxes")" "$press" 60 >/dev/null 2>&1 & answerer_pid=$!
    # The case is decided when tanager.exe ends, once its box is answered or
    # at once where it shows none. When the answerer is done but tanager.exe
    # runs on, it is decided at once if nobody answered a box (none was to be
    # answered, or none came in a minute), else after a minute more.
    answered_at=
    while kill -0 "$program" 2>/dev/null; do
        if [ -z "$answered_at" ] && ! kill -0 "$answerer_pid" 2>/dev/null; then
            answered_at=$SECONDS
            if [ "$press" = none ] || [ "$(cat "$boxes" 2>/dev/null)" = "no box" ]; then
                answered_at=$((SECONDS - 60))
            fi
        fi
        if [ -n "$answered_at" ] && [ $((SECONDS - answered_at)) -ge 60 ]; then
            echo "$name: tanager.exe still runs after the answerer is done; ended here"
            kill "$program"
            break
        fi
        sleep 0.1
    done
    wait "$program"
    actual_status=$?
    # Once tanager.exe has ended, no box of it can still come.
    kill "$answerer_pid" 2>/dev/null
    wait "$answerer_pid" 2>/dev/null
    [ -s "$boxes" ] || echo "no box" >"$boxes"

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
