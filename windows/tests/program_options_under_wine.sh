#!/usr/bin/env bash
# The Windows programs' command line under Wine: kestrel.exe and tanager.exe
# show their usage (/? and --help), their version (--version) and the
# refusal of any other argument in a message box, read and answered with a
# real key press (message_box_answerer), and end with status 0, or 2 after a
# refusal; driveprobe.exe writes the same to its console, the usage and the
# version on standard output, a refusal in one line on standard error.
#
#   program_options_under_wine.sh KESTREL.EXE TANAGER.EXE DRIVEPROBE.EXE ANSWERER.EXE VERSION WORK
#
# Needs a display (the test command's xvfb-run).
set -uo pipefail
kestrel=$1 tanager=$2 driveprobe=$3 answerer=$4 version=$5 work=$6
root=$(cd "$(dirname "$0")/../.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$root/build/windows/wine} WINEDEBUG=-all
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
mkdir -p "$work"
"$root/scripts/wine-run" cmd /c exit >/dev/null 2>&1

failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# box PROGRAM ARGUMENT STATUS CAPTION TEXT-PATTERN STYLE: the program shows one
# box, answered with Enter, and ends with STATUS.
box() {
    local program=$1 argument=$2 status=$3 caption=$4 pattern=$5 style=$6 boxes=$work/boxes.txt
    local name
    name="$(basename "$program") $argument"
    rm -f "$boxes"
    wine "$answerer" "$(windows_path "$boxes")" Enter 60 >/dev/null 2>&1 &
    local answerer_pid=$!
    # The program ends once its box is answered, or at once if it shows none;
    # a program still running when the answerer is done is ended here.
    timeout 90 wine "$program" "$argument" >"$work/out" 2>&1
    local actual=$?
    wait "$answerer_pid"
    local seen
    seen=$(cat "$boxes" 2>/dev/null)
    [ "$actual" -eq "$status" ] || fail "$name: exit status $actual, not $status"
    local seen_caption seen_text seen_style
    IFS=$'\t' read -r seen_caption seen_text seen_style <<<"$seen"
    if [ "$seen_caption" != "$caption" ] || [ "$seen_style" != "$style" ] ||
        ! grep -qE -- "$pattern" <<<"$seen_text"; then
        fail "$name: the box was '$seen', not '$caption' '$pattern' $style"
    else
        echo "ok: $name"
    fi
}

# The reader tells an icon (0x10), not which one: the usage and the version
# show the information icon, a refusal the stop icon.
for program in "$kestrel" "$tanager"; do
    name=$(basename "$program" .exe)
    pattern='^Usage: '$name'.exe \[/\? \| --help \| --version\]\\n.*\\nExit status: 0 '
    box "$program" '/?' 0 "$name" "$pattern" 0x0010
    box "$program" --help 0 "$name" "$pattern" 0x0010
    box "$program" --version 0 "$name" "^$name $version\$" 0x0010
    box "$program" --bogus 2 "$name" \
        "^$name: unknown argument '--bogus' \\($name.exe /\\? shows the usage\\)\$" 0x0010
done

# console ARGUMENT STATUS STDOUT-PATTERN STDERR-PATTERN: driveprobe.exe's
# answer on its standard output and error, lines ending in CR LF.
console() {
    local argument=$1 status=$2 out_pattern=$3 error_pattern=$4 actual
    wine "$driveprobe" "$argument" >"$work/out" 2>"$work/error" </dev/null
    actual=$?
    [ "$actual" -eq "$status" ] || fail "driveprobe.exe $argument: exit status $actual, not $status"
    if [ -n "$out_pattern" ]; then
        head -n 1 "$work/out" | grep -qE -- "$out_pattern" ||
            fail "driveprobe.exe $argument wrote '$(head -c 300 "$work/out")'"
        grep -qv $'\r$' "$work/out" && fail "driveprobe.exe $argument: a line without CR LF"
    else
        [ ! -s "$work/out" ] || fail "driveprobe.exe $argument wrote '$(head -c 300 "$work/out")'"
    fi
    if [ -n "$error_pattern" ]; then
        [ "$(wc -l <"$work/error")" -eq 1 ] && grep -qE -- "$error_pattern" "$work/error" ||
            fail "driveprobe.exe $argument said '$(head -c 300 "$work/error")' on standard error"
    else
        [ ! -s "$work/error" ] || fail "driveprobe.exe $argument said '$(head -c 300 "$work/error")'"
    fi
    echo "ok: driveprobe.exe $argument"
}
console '/?' 0 '^Usage: driveprobe \[/\? \| --help \| --version\]'$'\r''$' ''
grep -q "^Exit status:"$'\r''$' "$work/out" || fail "driveprobe.exe /? tells no exit status"
console --help 0 '^Usage: driveprobe ' ''
console --version 0 "^driveprobe $version"$'\r''$' ''
console --bogus 2 '' "^driveprobe: unknown argument '--bogus' \\(driveprobe /\\? shows the usage\\)"$'\r''?$'

if [ $failures -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "passed"
