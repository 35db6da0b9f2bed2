#!/usr/bin/env bash
# Plays the conformance tables on Win32 under Wine, in a virtual desktop
# (where the queued input is also taken at once): play_on_wine.sh RUNNER.exe
# The verdict is read from the runner's output: every row passed. A runner
# that ends without its count lost its display, its desktop or Wine, or
# crashed; the script says so.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
runner=$1

output=$("$root/scripts/wine-desktop" "Conformance-$$" "$runner")
status=$?
printf '%s\n' "$output"
count='^([0-9]+) of ([0-9]+) conformance rows passed on Win32$'
if printf '%s\n' "$output" | grep -q -E '^([0-9]+) of \1 conformance rows passed on Win32$'; then
    [ $status -eq 0 ] && exit 0
    echo "play_on_wine: Wine ended with status $status after every row passed"
elif ! printf '%s\n' "$output" | grep -q -E "$count"; then
    echo "play_on_wine: the runner ended before its last row (Wine's status $status):" \
        "it lost its display, its desktop or Wine, or it crashed"
fi
exit 1
