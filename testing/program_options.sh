#!/usr/bin/env bash
# A built program's command line: --help writes a usage to standard output,
# --version "NAME VERSION", both with status 0 and nothing on standard error
# (so the program did nothing else: each of them, run without a terminal or a
# prefix, would say so there); any other argument is refused with one line on
# standard error, nothing on standard output and status 2, before the program
# does anything; a usage that cannot be written makes status 2 with one line.
#
# Usage: program_options.sh PROGRAM NAME VERSION
set -uo pipefail

usage="usage: program_options.sh PROGRAM NAME VERSION"
program=${1:?$usage} name=${2:?$usage} version=${3:?$usage}
work=$(mktemp -d "${TMPDIR:-/tmp}/program-options.XXXXXX")
trap 'rm -rf "$work"' EXIT
# A prefix with a drive and a printer to reset: a program that went on to do
# its job would report drives, or a box on standard error.
mkdir -p "$work/prefix/drive_c/windows" "$work/prefix/dosdevices"
ln -s ../drive_c "$work/prefix/dosdevices/c:"
printf '[windows]\r\ndevice=P,D,LPT1:\r\n\r\n[P,LPT1]\r\norientation=2\r\n' \
    >"$work/prefix/drive_c/windows/win.ini"
cp "$work/prefix/drive_c/windows/win.ini" "$work/win.ini.before"

failures=0
fail() {
    echo "FAILED: $name $*"
    failures=$((failures + 1))
}
# run ARGUMENT...: runs the program without a terminal; sets status, out, error.
run() {
    (cd "$work" && WINEPREFIX=$work/prefix "$program" "$@") </dev/null >"$work/out" 2>"$work/error"
    status=$?
}

run --help
[ "$status" -eq 0 ] || fail "--help exited with $status"
head -n 1 "$work/out" | grep -q "^Usage: .*$name \[--help | --version\]" ||
    fail "--help did not start with its usage: $(head -c 300 "$work/out")"
for heading in Options: Files: 'Exit status:'; do
    grep -qx "$heading" "$work/out" || fail "--help has no '$heading'"
done
[ ! -s "$work/error" ] || fail "--help wrote on standard error: $(head -c 300 "$work/error")"

run --version
[ "$status" -eq 0 ] || fail "--version exited with $status"
[ "$(cat "$work/out")" = "$name $version" ] || fail "--version printed '$(head -c 300 "$work/out")'"
[ ! -s "$work/error" ] || fail "--version wrote on standard error: $(head -c 300 "$work/error")"

# The first argument decides, as GNU programs read their options in order.
run --version --bogus
[ "$status" -eq 0 ] && [ "$(cat "$work/out")" = "$name $version" ] ||
    fail "--version --bogus did not answer the version"

for argument in --bogus extra -h --HELP --help=x --versio '/?' '' - -- $'two\nlines' $'\e[2J'; do
    shown=$(printf '%q' "$argument")
    run "$argument"
    [ "$status" -eq 2 ] || fail "$shown exited with $status, not 2"
    [ ! -s "$work/out" ] || fail "$shown wrote on standard output: $(head -c 300 "$work/out")"
    [ "$(wc -l <"$work/error")" -eq 1 ] && grep -q "^$name: unknown argument '" "$work/error" ||
        fail "$shown was not refused in one line: $(head -c 300 "$work/error")"
done
run --bogus --help
[ "$status" -eq 2 ] || fail "--bogus --help exited with $status, not 2"

if [ -w /dev/full ]; then
    for argument in --help --version; do
        (cd "$work" && "$program" "$argument") </dev/null >/dev/full 2>"$work/error"
        status=$?
        [ "$status" -eq 2 ] || fail "$argument into a full disk exited with $status, not 2"
        [ "$(wc -l <"$work/error")" -eq 1 ] && grep -q "^$name: " "$work/error" ||
            fail "$argument into a full disk said: $(head -c 300 "$work/error")"
    done
fi

cmp -s "$work/prefix/drive_c/windows/win.ini" "$work/win.ini.before" ||
    fail "changed win.ini"
if [ $failures -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "passed"
