#!/usr/bin/env bash
# Measures the profile rules again under Wine and compares the answers with
# the stored table.
#
#   profile_rules_under_wine.sh PROBE.EXE TABLE OUTPUT
set -uo pipefail
probe=$1 table=$2 output=$3
root=$(cd "$(dirname "$0")/../../.." && pwd)
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
rm -f "$output"
# Wine takes the ANSI code page from the locale: the table holds the answers
# in Windows-1252, which the C locale gives.
LC_ALL=C "$root/scripts/wine-run" "$probe" "$(windows_path "$table")" "$(windows_path "$output")" || exit 1
if ! diff -u "$table" "$output" | cut -c1-300; then
    exit 1
fi
cmp -s "$table" "$output"
