#!/usr/bin/env bash
# Plays the conformance tables on Win32 under Wine, in a virtual desktop
# (where the queued input is also taken at once): play_on_wine.sh RUNNER.exe
# The verdict is read from the runner's output: every row passed.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
runner=$1

if ! output=$("$root/scripts/wine-desktop" Conformance "$runner"); then
    printf '%s\n' "$output"
    echo "play_on_wine: Wine ended with a failure"
    exit 1
fi
printf '%s\n' "$output"
printf '%s\n' "$output" | grep -q -E '^([0-9]+) of \1 conformance rows passed on Win32$'
