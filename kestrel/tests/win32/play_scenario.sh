#!/usr/bin/env bash
# Plays one scenario file with the Windows scenario player under Wine, in a
# virtual desktop: play_scenario.sh PLAYER.exe FILE.scenario
# The verdict is the player's last line; the player's output shows as it
# comes. A player that ends without a verdict lost its display, its desktop
# or Wine, or crashed; the script says so.
set -uo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
player=$1
scenario=$2

output=$(mktemp)
trap 'rm -f "$output"' EXIT
"$root/scripts/wine-desktop" "KestrelScenarios-$$" "$player" "$scenario" | tee "$output"
status=${PIPESTATUS[0]}
if grep -q -x -F "$scenario: passed" "$output"; then
    [ "$status" -eq 0 ] && exit 0
    echo "play_scenario: Wine ended with status $status after the scenario passed"
elif ! grep -q -x -F "$scenario: FAILED" "$output"; then
    echo "play_scenario: the player ended without a verdict (Wine's status $status):" \
        "it lost its display, its desktop or Wine, or it crashed"
fi
exit 1
