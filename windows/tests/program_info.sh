#!/usr/bin/env bash
# Reads each program's version resource, manifest and icons under Wine, with the
# system's own calls, and compares what was read with the expected lines.
#   program_info.sh PROBE.exe EXPECTED PROGRAM.exe...
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
probe=$1 expected=$2
shift 2
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
programs=()
for program in "$@"; do
    programs+=("$(windows_path "$(realpath "$program")")")
done
if ! output=$("$root/scripts/wine-run" "$probe" "${programs[@]}" 2>&1 | tr -d '\r'); then
    printf '%s\n' "$output"
    echo "program_info: the probe could not read every program"
    exit 1
fi
if ! diff -u "$expected" <(printf '%s\n' "$output"); then
    echo "program_info: the programs' version resources, manifests or icons differ from $expected"
    exit 1
fi
echo "program_info: $# programs carry the expected version resource, manifest and icons"
