#!/usr/bin/env bash
# Checks that each program starts on the oldest Windows its build is for:
# its header asks for no newer Windows than MAJOR.MINOR, and everything it
# imports is in the list of functions that Windows XP (and XP x64) has.
#   program_headers.sh OBJDUMP XP_IMPORTS MAJOR MINOR PROGRAM.exe...
set -uo pipefail
objdump=$1 known=$2 major=$3 minor=$4
shift 4
failures=0
for program in "$@"; do
    name=$(basename "$program")
    if ! header=$("$objdump" -p "$program"); then
        echo "$name: $objdump cannot read it"
        failures=$((failures + 1))
        continue
    fi
    field() { awk -v key="$1" '$1 == key { print $2; exit }' <<<"$header"; }
    subsystem=$(field MajorSubsystemVersion).$(field MinorSubsystemVersion)
    if [ $(($(field MajorSubsystemVersion) * 100 + $(field MinorSubsystemVersion))) -gt \
        $((major * 100 + minor)) ]; then
        echo "$name: its header asks for Windows $subsystem, newer than $major.$minor"
        failures=$((failures + 1))
    fi
    # "DLL Name: KERNEL32.dll" starts each DLL's list, one imported function a line.
    imports=$(awk '/DLL Name:/ { dll = tolower($3); next }
                   dll != "" && /^\t[0-9a-f]+\t +[0-9]+ +[A-Za-z_]/ { print dll, $3 }
                   /^$/ { dll = "" }' <<<"$header" | sort -u)
    if [ -z "$imports" ]; then
        echo "$name: no imports found in $objdump's report"
        failures=$((failures + 1))
        continue
    fi
    unknown=$(comm -23 <(printf '%s\n' "$imports") <(grep -v '^#' "$known" | sort -u))
    if [ -n "$unknown" ]; then
        echo "$name imports what is not known to be in Windows XP ($known):"
        sed "s/^/    /" <<<"$unknown"
        failures=$((failures + 1))
    fi
    echo "$name: Windows $subsystem, $(wc -l <<<"$imports") imports"
done
exit $((failures > 0))
