#!/usr/bin/env bash
# Checks that the Wine prefixes scripts/wine-run makes and uses draw the
# caption buttons with their symbols: the probe must find the Marlett font
# with its four glyphs in a prefix made here, in WORK, and in the prefix of
# the run ($WINEPREFIX, or wine-run's own).
#   caption_font.sh PROBE.exe WORK
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
probe=$1 work=$2
expected='Marlett: installed
the caption buttons'"'"' font: Marlett
minimize ("0"): has its glyph
maximize ("1"): has its glyph
restore ("2"): has its glyph
close ("r"): has its glyph'

failures=0
# check WHICH: the probe's answer in the prefix that WINEPREFIX names.
check() {
    local output
    output=$("$root/scripts/wine-run" "$probe" 2>&1 | tr -d '\r')
    if [ "$output" != "$expected" ]; then
        echo "FAILED in $1: the probe found"
        printf '%s\n' "$output" | sed 's/^/    /'
        failures=$((failures + 1))
    else
        echo "$1: Marlett draws the caption buttons"
    fi
}

check "the run's prefix (${WINEPREFIX:-$root/build/windows/wine})"

# A new prefix, with a server of its own that is stopped at the end, when
# the prefix (1.3 GB) is removed too. Wine's background programs start
# first, away from the probe's output, which they would otherwise hold open
# until the server ends.
new=$work/wine
(
    failures=0
    export WINEPREFIX=$new
    [ -d "$new" ] && { wineserver -k >/dev/null 2>&1 || true; }
    rm -rf "$new"
    mkdir -p "$work"
    trap 'wineserver -k >/dev/null 2>&1; wineserver -w >/dev/null 2>&1; rm -rf "$new"' EXIT
    "$root/scripts/wine-run" cmd /c exit >/dev/null 2>&1
    wineserver -w
    wineserver -p
    "$root/scripts/wine-run" cmd /c exit >/dev/null 2>&1
    check "a new prefix ($new)"
    exit $failures
) || failures=$((failures + 1))
exit $((failures > 0))
