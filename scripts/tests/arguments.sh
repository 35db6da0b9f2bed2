#!/usr/bin/env bash
# The scripts' arguments: each answers --help with its usage and status 0,
# refuses an argument it does not know with status 2 before it installs,
# builds or starts anything, and wine-run refuses a program with windows when
# there is no display while it runs a console program.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/script-arguments.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Stand-ins for every command a script would install, build or run with: each
# notes that it was called.
mkdir -p "$work/bin"
for command in apt-get sudo dpkg-query cmake ninja ctest clang-14 wine wineboot wineserver xvfb-run; do
    printf '#!/bin/sh\necho "%s $*" >> "%s/calls"\nexit 97\n' "$command" "$work" >"$work/bin/$command"
    chmod +x "$work/bin/$command"
done
export PATH="$work/bin:$PATH"
unset FUZZ_SECONDS

failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}
# expect STATUS TEXT COMMAND...: the command exits with STATUS and prints TEXT
# (on standard output or error), and calls none of the stand-ins.
expect() {
    local want=$1 text=$2 status
    shift 2
    rm -f "$work/calls"
    (cd "$work" && "$@") >"$work/out" 2>&1
    status=$?
    [ "$status" -eq "$want" ] || fail "$* exited with $status, not $want: $(head -c 400 "$work/out")"
    grep -qF -- "$text" "$work/out" || fail "$* did not print '$text': $(head -c 400 "$work/out")"
    [ ! -s "$work/calls" ] || fail "$* called $(tr '\n' ';' <"$work/calls")"
}

for script in test build-windows fuzz install-dependencies run-kestrel run-tanager run-driveprobe wine-run wine-desktop; do
    expect 0 "Usage: " bash "$root/scripts/$script" --help
    expect 2 "unknown argument '--bogus'" bash "$root/scripts/$script" --bogus
done
for script in test build-windows fuzz run-kestrel run-tanager run-driveprobe; do
    expect 2 "unknown argument 'extra'" bash "$root/scripts/$script" extra
done
expect 0 "while user.reg exists its setting wins" bash "$root/scripts/run-tanager" --help
expect 2 "Usage: " bash "$root/scripts/wine-run"
expect 2 "NAME and PROGRAM are needed" bash "$root/scripts/wine-desktop"
expect 2 "NAME and PROGRAM are needed" bash "$root/scripts/wine-desktop" Desktop
for seconds in abc 0 -5 1.5 ' 3'; do
    expect 2 "FUZZ_SECONDS must be a whole number" env FUZZ_SECONDS="$seconds" bash "$root/scripts/fuzz"
done

# Two programs that are nothing but a PE header: subsystem 2 has windows, 3 is
# a console program.
pe_program() {
    {
        printf 'MZ'
        head -c 58 /dev/zero
        printf '\100\000\000\000' # the PE header at 64
        printf 'PE\000\000'
        head -c 88 /dev/zero
        printf "\\00$1\\000" # the subsystem, 92 bytes into the PE header
    } >"$2"
}
pe_program 2 "$work/windows.exe"
pe_program 3 "$work/console.exe"
mkdir -p "$work/prefix"
touch "$work/prefix/system.reg"
for display in unset ':987654' 'localhost:59000'; do
    if [ "$display" = unset ]; then
        environment=(env -u DISPLAY WINEPREFIX="$work/prefix")
    else
        environment=(env DISPLAY="$display" WINEPREFIX="$work/prefix")
    fi
    expect 1 "windows.exe needs a display, and there is none" \
        "${environment[@]}" bash "$root/scripts/wine-run" "$work/windows.exe"
    expect 1 "scripts/wine-desktop Desktop" \
        "${environment[@]}" bash "$root/scripts/wine-run" "$work/windows.exe"
    rm -f "$work/calls"
    "${environment[@]}" bash "$root/scripts/wine-run" "$work/console.exe" argument >"$work/out" 2>&1
    [ $? -eq 97 ] || fail "wine-run refused a console program without a display: $(cat "$work/out")"
    grep -qx "wine $work/console.exe argument" "$work/calls" 2>/dev/null ||
        fail "wine-run did not start the console program without a display"
done
expect 1 "needs a display, and there is none" env -u DISPLAY bash "$root/scripts/wine-desktop" Desktop "$work/console.exe"

# wine-desktop refuses a program that Wine would not find (the desktop would
# stay open and empty), before it needs a display: a path to no file, or a
# name that is neither a file here nor one of the prefix's own programs.
mkdir -p "$work/prefix/drive_c/windows/system32"
touch "$work/prefix/drive_c/windows/system32/notepad.exe"
for display in unset ':987654'; do
    if [ "$display" = unset ]; then
        environment=(env -u DISPLAY WINEPREFIX="$work/prefix")
    else
        environment=(env DISPLAY="$display" WINEPREFIX="$work/prefix")
    fi
    expect 1 "wine-desktop: $work/nothere.exe: no such file" \
        "${environment[@]}" bash "$root/scripts/wine-desktop" Desktop "$work/nothere.exe"
    expect 1 "wine-desktop: nothere.exe: no such file here, nor a program of the Wine prefix $work/prefix" \
        "${environment[@]}" bash "$root/scripts/wine-desktop" Desktop nothere.exe
done
# What Wine finds goes on to the display's check: a file, here or by its path,
# and the prefix's own program by its name, with or without ".exe".
for program in "$work/windows.exe" windows.exe notepad NOTEPAD.EXE; do
    expect 1 "scripts/wine-desktop Desktop $program" \
        env DISPLAY=:987654 WINEPREFIX="$work/prefix" bash "$root/scripts/wine-desktop" Desktop "$program"
done
# At a terminal it says how to see the desktop and how to end it.
rm -f "$work/calls"
(cd "$work" && script -qec "env DISPLAY=:987654 XAUTHORITY=$work/xauthority WINEPREFIX=$work/prefix \
    bash $root/scripts/wine-desktop Desktop $work/windows.exe" /dev/null) >"$work/out" 2>&1
for text in "windows.exe starts in the Wine desktop \"Desktop\" (1024 x 768) on the display :987654." \
    "DISPLAY=:987654 XAUTHORITY=$work/xauthority import -window root -crop 1024x768+0+0 +repage $work/Desktop.png" \
    "To end it, close its windows or press Ctrl+C here."; do
    grep -qF -- "$text" "$work/out" || fail "wine-desktop at a terminal did not say '$text': $(head -c 600 "$work/out")"
done

if [ $failures -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "passed"
