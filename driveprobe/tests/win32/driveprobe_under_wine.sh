#!/usr/bin/env bash
# driveprobe_under_wine.sh EXE WATCH HOST WORK WINE_RUN
#
# Runs driveprobe.exe (EXE) under Wine on prefixes laid out here, in a Wine
# prefix of its own below WORK, and the Linux driveprobe (HOST) on the same
# prefixes from the same directories. Each layout's report must be the
# expected five lines, byte for byte the same from both programs and from
# every way of taking the Windows program's output (a file, a pipe, a file
# handed over by a Windows parent); both must end with status 0, and no window
# may appear while the Windows program runs (the watch, WATCH, looks at the
# desktop). Skipped (77) without a Linux build to compare with.
set -euo pipefail
exe=$1 watch=$2 host=$3 work=$4 wine_run=$5

if [ -z "$host" ] || [ ! -x "$host" ]; then
    echo "no Linux driveprobe to compare with (HOST_DRIVEPROBE); skipped"
    exit 77
fi

exe=$(realpath "$exe") watch=$(realpath "$watch") host=$(realpath "$host")
wine_run=$(realpath "$wine_run")
prefix=$work/prefix
export WINEPREFIX=$prefix
# A server left on the prefix by an earlier run that was cut short goes first.
[ -d "$prefix" ] && { wineserver -k >/dev/null 2>&1 || true; }
rm -rf "$work"
mkdir -p "$work/out"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
"$wine_run" cmd /c exit >/dev/null 2>&1
# Wine's mount manager registers the drive letters it finds when the
# prefix's wineserver starts and does not notice links changed while it runs:
# each layout gets a fresh server. It is kept until the next layout, and
# Wine's own background programs start here, away from the checks' output:
# started by a check, they would hold its output open as long as the server
# runs.
restart_wine() {
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w
    wineserver -p
    "$wine_run" cmd /c exit >/dev/null 2>&1
}
devices=$prefix/dosdevices

mkdir -p "$prefix/drive_c/work" "$prefix/drive_e/data" "$work/elsewhere"
echo "not a folder" > "$prefix/not-a-folder"

failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# Windows form of a Linux path, through the Z: drive that leads to /.
windows_path() {
    local path=${1//\//\\}
    printf 'Z:%s' "$path"
}

# check NAME DIRECTORY EXPECTED: both programs started in DIRECTORY.
check() {
    local name=$1 directory=$2 expected=$3
    local out=$work/out/$name
    printf '%b' "$expected" > "$out.expected"
    local status=0
    (cd "$directory" && "$host" > "$out.host") || status=$?
    [ "$status" -eq 0 ] || fail "$name: the Linux build ended with status $status"
    cmp -s "$out.expected" "$out.host" || fail "$name: the Linux build wrote $(od -c "$out.host" | head -5)"

    status=0
    (cd "$directory" && "$wine_run" "$exe" > "$out.file") || status=$?
    [ "$status" -eq 0 ] || fail "$name: driveprobe.exe into a file ended with status $status"
    status=0
    (cd "$directory" && "$wine_run" "$exe" | cat > "$out.pipe") || status=$?
    [ "$status" -eq 0 ] || fail "$name: driveprobe.exe into a pipe ended with status $status"
    local watched
    watched=$(cd "$directory" && "$wine_run" "$watch" "$(windows_path "$exe")" \
        "$(windows_path "$out.watched")" 2>&1) || fail "$name: the watch says: $watched"
    [[ $watched == "exit status 0"* ]] || fail "$name: the watch says: $watched"
    local kind
    for kind in file pipe watched; do
        cmp -s "$out.host" "$out.$kind" ||
            fail "$name: driveprobe.exe ($kind) differs from the Linux build: $(od -c "$out.$kind" | head -5)"
    done
    echo "$name: $(tr -d '\r' < "$out.host" | tr '\n' ',')"
}

report() {
    local line='' drive verdict letters=ABCDE
    for drive in 0 1 2 3 4; do
        verdict=${1:drive:1}
        if [ "$verdict" = r ]; then
            line+="Testing drive ${letters:drive:1} - ready\r\n"
        else
            line+="Testing drive ${letters:drive:1} - not ready\r\n"
        fi
    done
    printf '%s' "$line"
}

# The watch itself must see a window when one appears.
restart_wine
seen=$("$wine_run" "$watch" 'C:\windows\notepad.exe' "$(windows_path "$work/out/notepad")" 2>&1) &&
    fail "the watch saw no window of Notepad: $seen"
[[ $seen == *'window "'* ]] || fail "the watch saw no window of Notepad: $seen"

# a: a plain file, b: a link to itself (neither can be entered), c: the
# prefix's own drive_c, d: no link at all, e: a ready folder.
ln -sfn ../not-a-folder "$devices/a:"
ln -sfn b: "$devices/b:"
rm -f "$devices/d:"
ln -sfn ../drive_e "$devices/e:"
restart_wine
check default-drive-c "$prefix/drive_c/work" "$(report nnrnr)"
check default-drive-e "$prefix/drive_e/data" "$(report nnrnr)"
check outside-a-to-e "$work/elsewhere" "$(report nnrnr)"

# a: the ready folder, b: no link, d: a link that leads nowhere, e: a link
# into a folder below drive_c.
ln -sfn ../drive_e "$devices/a:"
rm -f "$devices/b:"
ln -sfn ../missing "$devices/d:"
ln -sfn ../drive_c/work "$devices/e:"
restart_wine
check ready-a-dangling-d "$prefix/drive_c" "$(report rnrnr)"
check inside-a-drive-inside-another "$prefix/drive_c/work" "$(report rnrnr)"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed; the outputs are in $work/out"
    exit 1
fi
# The prefix is large; the outputs stay for a look.
wineserver -k >/dev/null 2>&1 || true
wineserver -w
rm -rf "$prefix"
echo "driveprobe.exe wrote what the Linux build wrote on every prefix."
