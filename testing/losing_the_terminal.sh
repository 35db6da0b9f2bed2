#!/usr/bin/env bash
# Runs a program's tmux test (kestrel_in_tmux.sh, tanager_in_tmux.sh) with
# stand-ins for the program that take away what the test drives, and checks
# that the test then ends at once and says why instead of waiting out each
# step: one stand-in kills the tmux server, one ends at once as a crash
# would. Each run must end within 30 seconds, half of one step's time limit.
#
# Usage: losing_the_terminal.sh PATH-TO-TMUX-TEST PROGRAM-NAME
set -uo pipefail

usage="usage: losing_the_terminal.sh PATH-TO-TMUX-TEST PROGRAM-NAME"
test_script=${1:?$usage}
program=${2:?$usage}
if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIPPED: tmux is not installed (bash scripts/install-dependencies installs it)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Outside a terminal both refuse to start; inside tmux the
# first kills the server named in $TMUX ("socket,pid,session").
cat >"$work/server-killer" <<'SCRIPT'
#!/usr/bin/env bash
[ -t 0 ] || { echo "no terminal" >&2; exit 1; }
server=${TMUX#*,}
kill -KILL "${server%%,*}"
exec sleep 30
SCRIPT
cat >"$work/crasher" <<'SCRIPT'
#!/usr/bin/env bash
[ -t 0 ] || { echo "no terminal" >&2; exit 1; }
kill -ABRT $$
SCRIPT
chmod +x "$work/server-killer" "$work/crasher"

failures=0
# expect STAND-IN TEXT: the test ends within 30 s, fails, and says TEXT.
expect() {
    local stand_in=$1 text=$2 status
    timeout 30 bash "$test_script" "$work/$stand_in" >"$work/out" 2>&1
    status=$?
    if [ $status -eq 124 ]; then
        echo "FAILED: with the $stand_in the test did not end within 30 seconds"
    elif [ $status -ne 1 ] || ! grep -q -F -- "$text" "$work/out"; then
        echo "FAILED: with the $stand_in the test ended with status $status and did not say \"$text\""
    else
        echo "ok: with the $stand_in the test ended at once saying \"$text\""
        return
    fi
    sed 's/^/    /' "$work/out" | head -40
    failures=$((failures + 1))
}

expect server-killer "FAILED: the tmux server is gone"
expect crasher "($program has ended with status 134)"
exit $((failures > 0))
