#!/usr/bin/env bash
# Plays one scenario file with the Windows scenario player under Wine, in a
# virtual desktop: play_scenario.sh PLAYER.exe FILE.scenario
# The verdict is the player's last line. A player that ends without one lost
# its display, its desktop or Wine, or crashed; the script says so.
set -uo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
player=$1
scenario=$2

output=$("$root/scripts/wine-desktop" "KestrelScenarios-$$" "$player" "$scenario")
status=$?
printf '%s\n' "$output"
if printf '%s\n' "$output" | grep -q -x -F "$scenario: passed"; then
    [ $status -eq 0 ] && exit 0
    echo "play_scenario: Wine ended with status $status after the scenario passed"
elif ! printf '%s\n' "$output" | grep -q -x -F "$scenario: FAILED"; then
    echo "play_scenario: the player ended without a verdict (Wine's status $status):" \
        "it lost its display, its desktop or Wine, or it crashed"
fi
exit 1
