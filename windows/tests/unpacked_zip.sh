#!/usr/bin/env bash
# Unpacks the download as a user would and checks that each folder holds its
# own build's programs, stripped, each still with its version resource,
# manifest and icons (read under Wine, as program_info.sh does for the builds).
#   unpacked_zip.sh ZIP BUILD64 BUILD32
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
zip=$(realpath "$1") build64=$2 build32=$3
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
if ! (cd "$unpacked" && cmake -E tar xf "$zip"); then
    echo "unpacked_zip: $zip cannot be unpacked"
    exit 1
fi
failures=0
for entry in "$build64 64-bit x86_64" "$build32 32-bit i686"; do
    read -r build folder triplet <<<"$entry"
    programs=("$unpacked/$folder"/{kestrel,tanager,driveprobe}.exe)
    bash "$here/program_info.sh" "$build/tools/program_info_probe.exe" \
        "$build/windows/program_info.expected" "${programs[@]}" || failures=$((failures + 1))
    if "$triplet-w64-mingw32-objdump" -h "${programs[@]}" | grep -q '\.debug'; then
        echo "unpacked_zip: the programs in $folder/ carry debugging sections"
        failures=$((failures + 1))
    fi
done
[ -f "$unpacked/README.txt" ] || { echo "unpacked_zip: no README.txt"; failures=$((failures + 1)); }
[ $failures -eq 0 ] && echo "unpacked_zip: both folders hold stripped programs with their resources"
exit $((failures > 0))
