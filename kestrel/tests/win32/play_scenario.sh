#!/usr/bin/env bash
# Plays one scenario file with the Windows scenario player under Wine:
#   play_scenario.sh PLAYER.exe FILE.scenario
#
# The player runs in a Wine virtual desktop, where Wine itself decides which
# window is active and has the focus, as Windows does, rather than the X
# server without a window manager. The desktop does not pass on the player's
# exit status, so the verdict is read from the player's output.
set -uo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
player=$1
scenario=$2

output=$("$root/scripts/wine-run" explorer /desktop=KestrelScenarios,1024x768 \
    "$player" "$scenario" 2>&1 | tr -d '\r')
status=$?
printf '%s\n' "$output" | grep -v -e 'wine32' -e 'multiarch' -e 'dpkg --add-architecture' \
    -e 'apt-get install wine32'
if [ $status -ne 0 ]; then
    echo "play_scenario: Wine ended with status $status"
    exit 1
fi
printf '%s\n' "$output" | grep -q -x -F "$scenario: passed"
