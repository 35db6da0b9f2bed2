#!/usr/bin/env bash
# Plays one scenario file with the Windows scenario player under Wine, in a
# virtual desktop: play_scenario.sh PLAYER.exe FILE.scenario
set -uo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
player=$1
scenario=$2

if ! output=$("$root/scripts/wine-desktop" KestrelScenarios "$player" "$scenario"); then
    printf '%s\n' "$output"
    echo "play_scenario: Wine ended with a failure"
    exit 1
fi
printf '%s\n' "$output"
printf '%s\n' "$output" | grep -q -x -F "$scenario: passed"
