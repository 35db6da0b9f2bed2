#!/usr/bin/env bash
# The programs as a user installs them from a build folder, into temporary
# folders and without installing anything on the machine:
#   - cmake --install into a staging prefix puts the programs in bin/ and
#     their manual pages in share/man/man1/, and nothing else;
#   - the Debian package that cpack builds holds the same under /usr, a
#     Depends line (computed by dpkg-shlibdeps) and the project's version;
#     each program, unpacked, answers --version and is stripped; apt,
#     simulating, can install it here.
#
# Usage: installed_programs.sh BUILD-FOLDER VERSION PROGRAM...
set -uo pipefail
usage="usage: installed_programs.sh BUILD-FOLDER VERSION PROGRAM..."
build=${1:?$usage} version=${2:?$usage}
shift 2
[ $# -gt 0 ] || { echo "$usage" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/installed-programs.XXXXXX")
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}
for command in cmake cpack dpkg-deb dpkg-shlibdeps; do
    if ! command -v "$command" >/dev/null 2>&1; then
        echo "FAILED: $command is not installed (bash scripts/install-dependencies --test installs it)"
        exit 1
    fi
done
# expect_files FILE-LIST PREFIX: the list holds each program in PREFIX/bin and
# its page in PREFIX/share/man/man1, and nothing else.
expect_files() {
    local list=$1 prefix=$2 program
    for program in "${programs[@]}"; do
        echo "$prefix/bin/$program"
        echo "$prefix/share/man/man1/$program.1.gz"
    done | sort >"$work/expected.txt"
    sort "$list" | diff -u "$work/expected.txt" - >"$work/diff.txt" ||
        fail "other files than the programs and their pages: $(cat "$work/diff.txt")"
}
programs=("$@")

if ! cmake --install "$build" --prefix "$work/stage" >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    fail "cmake --install failed"
fi
(cd "$work/stage" && find . ! -type d) >"$work/staged.txt"
expect_files "$work/staged.txt" .
# The test-only parts of the platforms (the windowing model's scripted input,
# records and fault injection, tanager's and driveprobe's model backends)
# stay out of the programs.
test_only='model::(ScriptedInput|MessageBoxes|DialogResults|FailNextAllocations|FailDialogCreation)|tanager::(call_record|model_profile|model_windows)|model_machine'
for program in "$@"; do
    [ -x "$work/stage/bin/$program" ] || fail "bin/$program is not a program"
    if command -v nm >/dev/null 2>&1; then
        found=$(nm -C "$work/stage/bin/$program" 2>/dev/null | grep -E "$test_only" | head -3)
        [ -z "$found" ] || fail "$program holds test-only code: $found"
    fi
done

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    echo "FAILED: cpack could not build the package"
    exit 1
fi
packages=("$work"/out/*.deb)
if [ ${#packages[@]} -ne 1 ] || [ ! -f "${packages[0]}" ]; then
    cat "$work/cpack.log"
    echo "FAILED: cpack made ${#packages[@]} packages: ${packages[*]}"
    exit 1
fi
package=${packages[0]}
echo "package: $(basename "$package")"

# What it holds: the programs and the pages, and the folders that lead to them.
dpkg-deb -c "$package" | awk '{ print $NF }' | grep -v '/$' >"$work/files.txt"
expect_files "$work/files.txt" ./usr
dpkg-deb -c "$package" | awk -v want="$*" '
    BEGIN { n = split(want, programs, " ") }
    { for (i = 1; i <= n; i++) if ($NF == "./usr/bin/" programs[i] && $1 != "-rwxr-xr-x") print $NF, $1 }' \
    >"$work/modes.txt"
[ ! -s "$work/modes.txt" ] || fail "programs that are not rwxr-xr-x: $(cat "$work/modes.txt")"

dpkg-deb -I "$package" >"$work/info.txt"
depends=$(sed -n 's/^ Depends: //p' "$work/info.txt")
[ -n "$depends" ] || fail "no Depends line: $(cat "$work/info.txt")"
for library in libc6 libstdc++6; do
    grep -q "\\b$library\\b" <<<"$depends" || fail "Depends does not name $library: $depends"
done
# kestrel and tanager draw with ncurses: its library must be among them.
grep -q 'libncursesw6' <<<"$depends" || fail "Depends does not name libncursesw6: $depends"
grep -qx " Version: $version" "$work/info.txt" || fail "the version is not $version"
echo "Depends: $depends"

dpkg-deb -x "$package" "$work/root"
for program in "$@"; do
    answer=$("$work/root/usr/bin/$program" --version 2>&1)
    [ "$answer" = "$program $version" ] || fail "$program --version answered '$answer'"
    file "$work/root/usr/bin/$program" | grep -q 'not stripped' && fail "$program is not stripped"
    gzip -dc "$work/root/usr/share/man/man1/$program.1.gz" | grep -q "^\\.TH ${program^^} 1 " ||
        fail "the manual page of $program is not one of section 1"
done

# apt's simulation resolves the dependencies on this machine and installs
# nothing.
if command -v apt-get >/dev/null 2>&1; then
    apt-get install --simulate --no-install-recommends "$package" >"$work/apt.txt" 2>&1 ||
        fail "apt cannot install the package: $(tail -5 "$work/apt.txt")"
fi

if [ $failures -gt 0 ]; then
    exit 1
fi
echo "passed"
