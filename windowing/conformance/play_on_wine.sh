#!/usr/bin/env bash
# Plays the conformance tables on Win32 under Wine: play_on_wine.sh RUNNER.exe
#
# The runner runs in a Wine virtual desktop, where Wine itself decides which
# window is active and has the focus, as Windows does (and where the queued
# input is taken at once). The desktop does not pass on the runner's exit
# status, so the verdict is read from its output: every row passed.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
runner=$1

output=$("$root/scripts/wine-run" explorer /desktop=Conformance,1024x768 "$runner" 2>&1 |
    tr -d '\r')
status=$?
printf '%s\n' "$output" | grep -v -e 'wine32' -e 'multiarch' -e 'dpkg --add-architecture' \
    -e 'apt-get install wine32'
if [ $status -ne 0 ]; then
    echo "play_on_wine: Wine ended with status $status"
    exit 1
fi
printf '%s\n' "$output" | grep -q -E '^([0-9]+) of \1 conformance rows passed on Win32$'
