#!/usr/bin/env bash
# Measures how long kestrel in a terminal takes to settle after a paste:
# kestrel runs in a detached tmux session, File > Test opens the dialog, Alt+Q
# goes to the Required field, tmux pastes COUNT letters (as bracketed paste
# with "bracketed", which kestrel asks the terminal for, or as typed
# characters with "typed") and at once sends Escape, which closes the dialog
# only after everything before it was taken. The time from the paste to the
# dialog's closing is printed in seconds, one line per count.
#
# Usage: measure_paste.sh PATH-TO-KESTREL [bracketed|typed] [COUNT...]
set -uo pipefail

kestrel=${1:?usage: measure_paste.sh PATH-TO-KESTREL [bracketed|typed] [COUNT...]}
mode=${2:-bracketed}
shift $(($# >= 2 ? 2 : 1))
counts=("$@")
[ ${#counts[@]} -eq 0 ] && counts=(2000 4000 8000 16000)
case $mode in
bracketed) paste_option=-p ;;
typed) paste_option= ;;
*)
    echo "measure_paste.sh: the mode is bracketed or typed, not $mode" >&2
    exit 2
    ;;
esac

if ! command -v tmux >/dev/null 2>&1; then
    echo "measure_paste.sh: tmux is not installed (bash scripts/install-dependencies --test installs it)" >&2
    exit 2
fi

export LANG=C.UTF-8 LC_ALL=C.UTF-8
work=$(mktemp -d)
tmux_() { tmux -S "$work/tmux.socket" -f /dev/null "$@"; }
cleanup() {
    tmux_ kill-server >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

screen() { tmux_ capture-pane -p -t measure; }
wait_for() {
    local negate=0
    if [ "$1" = "!" ]; then
        negate=1
        shift
    fi
    for _ in $(seq 1 6000); do
        if screen | grep -Eq -- "$1"; then
            [ $negate -eq 0 ] && return 0
        else
            [ $negate -eq 1 ] && return 0
        fi
        sleep 0.01
    done
    echo "measure_paste.sh: gave up waiting for \"$1\"" >&2
    screen >&2
    exit 1
}

tmux_ new-session -d -s measure -x 100 -y 32 "env TERM=xterm-256color $kestrel"
wait_for "Validator Test"
for count in "${counts[@]}"; do
    head -c "$count" /dev/zero | tr '\0' 'a' >"$work/paste"
    tmux_ load-buffer -b text "$work/paste"
    tmux_ send-keys -t measure M-f
    wait_for "^[│ ] +Test"
    tmux_ send-keys -t measure t
    wait_for "Stand Clear!"
    tmux_ send-keys -t measure M-q
    start=$(date +%s%N)
    # shellcheck disable=SC2086
    tmux_ paste-buffer $paste_option -b text -t measure
    tmux_ send-keys -t measure Escape
    wait_for ! "Stand Clear!"
    end=$(date +%s%N)
    elapsed=$(((end - start) / 10000000))
    printf "%s characters %s: %d.%02d s\n" "$count" "$mode" $((elapsed / 100)) $((elapsed % 100))
done
tmux_ send-keys -t measure C-q
