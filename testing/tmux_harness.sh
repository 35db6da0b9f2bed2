# shellcheck shell=bash
# The tmux harness of the programs' terminal tests (kestrel_in_tmux.sh,
# tanager_in_tmux.sh), sourced by each after it has set program (the
# program's name, which is also its session's) and made its folder work.
#
# It keeps one tmux server for the whole run, stops the run at once with the
# reason when the server is gone, and gives the tests their steps: fail,
# screen, shows, lacks, ended, wait_until, wait_for, look_of, has_code,
# looks_focused, monochrome, cursor_shown, keys, locate, click_on,
# end_session and start_under_shell. A step gives up at once when the program has ended or its
# session is gone.

: "${program:?set by the test that sources the harness}"
: "${work:?set by the test that sources the harness}"
socket=$work/tmux.socket

# One tmux server serves the whole run. Each case has a session of its own,
# and beside them a keeper session stays from the first case to the last, so
# ending a case never takes the server down under the next case's commands;
# the server is also told not to exit when it has no session. The keeper ends
# the server when this script is gone, however it ended.
tmux_raw() { tmux -S "$socket" -f /dev/null "$@"; }
server_answers() { tmux_raw show-options -s -v exit-empty >/dev/null 2>&1; }

# Stops the whole run at once with the reason, also from inside a command
# substitution or a pipeline: the message goes to the run's own output, and a
# subshell tells the script itself to end.
exec 3>&1
abort() {
    echo "FAILED: $*" >&3
    echo "the run stopped here; $((${failures:-0} + 1)) check(s) failed" >&3
    [ "$BASHPID" = "$$" ] || kill -USR1 "$$"
    exit 1
}
trap 'exit 1' USR1

# Every tmux command of the cases goes through here: when one fails because
# the server no longer answers, nothing later can pass, so the run ends.
tmux_() {
    tmux_raw "$@" && return 0
    local status=$?
    server_answers || abort "the tmux server is gone (tmux $1 found no server on its socket)"
    return $status
}

cleanup() {
    tmux_raw kill-server >/dev/null 2>&1
    chmod -R u+w "$work" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

tmux_raw new-session -d -s keeper -x 20 -y 5 \
    "tail --pid=$$ -f /dev/null; tmux -S '$socket' kill-server" \; set -s exit-empty off ||
    abort "tmux does not start a server"

failures=0
reason=
fail() {
    echo "FAILED: $*${reason:+ ($reason)}"
    reason=
    echo "--- screen:"
    tmux_raw capture-pane -p -t "$program" 2>/dev/null
    echo "---"
    failures=$((failures + 1))
}

screen() { tmux_ capture-pane -p -t "$program"; }
shows() {
    local text
    text=$(screen) || return 1
    grep -Eq -- "$1" <<<"$text"
}
lacks() {
    local text
    text=$(screen) || return 1
    ! grep -Eq -- "$1" <<<"$text"
}

# The program has ended and the screen is final: the shell's line after it
# shows.
ended() { [ -s "$work/status" ] && shows "$program ended with status"; }

# Polls until the command succeeds, for up to 60 seconds: the program may run
# under the sanitizers on a busy machine. Gives up at once when nothing can
# change any more, because the program has ended or its session is gone, and
# leaves the reason for fail.
wait_until() {
    for _ in $(seq 1 600); do
        "$@" && return 0
        if ! screen >/dev/null; then
            reason="$program's tmux session is gone"
            return 1
        fi
        if ended; then
            "$@" && return 0
            reason="$program has ended with status $(cat "$work/status")"
            return 1
        fi
        sleep 0.1
    done
    reason="not so within 60 seconds"
    return 1
}

# Waits until the extended regular expression matches a line of the screen
# (or, with "!", until no line matches).
wait_for() {
    if [ "$1" = "!" ]; then
        wait_until lacks "$2"
    else
        wait_until shows "$1"
    fi
}

# The attributes of the text's first appearance on the screen, as tmux
# reports them (each code changes what the cells after it have): "1;37;44"
# for bold white on blue, say; 1 bold, 4 underline, 7 reverse video, then
# the foreground's and the background's colour codes.
look_of() {
    local all prefix code bold='' under='' reverse='' foreground='' background=''
    local -a codes
    all=$(tmux_ capture-pane -e -p -t "$program") || return 1
    [[ $all == *"$1"* ]] || return 1
    prefix=${all%%"$1"*}
    while [[ $prefix =~ $'\e'\[([0-9\;]*)m ]]; do
        prefix=${prefix#*"${BASH_REMATCH[0]}"}
        IFS=';' read -ra codes <<<"${BASH_REMATCH[1]:-0}"
        for code in "${codes[@]}"; do
            case $code in
            0 | '') bold='' under='' reverse='' foreground='' background='' ;;
            1) bold=1 ;;
            22) bold='' ;;
            4) under=4 ;;
            24) under='' ;;
            7) reverse=7 ;;
            27) reverse='' ;;
            3[0-7]) foreground=$code ;;
            39) foreground='' ;;
            4[0-7]) background=$code ;;
            49) background='' ;;
            esac
        done
    done
    echo "$bold;$under;$reverse;$foreground;$background"
}
has_code() { [[ ";$(look_of "$1");" == *";$2;"* ]]; }
# What has the keyboard: bold white on blue in colour.
looks_focused() { has_code "$1" 1 && has_code "$1" 37 && has_code "$1" 44; }
# No colour at all on the screen: no foreground or background colour codes.
monochrome() {
    local text
    text=$(tmux_ capture-pane -e -p -t "$program") || return 1
    ! grep -q -E $'\e\\[([0-9;]*;)?(3|4)[0-7](;[0-9;]*)?m' <<<"$text"
}
cursor_shown() { [ "$(tmux_ display-message -p -t "$program" '#{cursor_flag}')" = 1 ]; }
keys() { tmux_ send-keys -t "$program" "$@"; }

# Prints the column and row (from 0) of the text's first appearance on the
# screen, counting characters, not bytes.
locate() {
    local text=$1 row=0 line prefix
    while IFS= read -r line; do
        if [[ $line == *"$text"* ]]; then
            prefix=${line%%"$text"*}
            echo "${#prefix} $row"
            return 0
        fi
        row=$((row + 1))
    done < <(screen)
    return 1
}

# Clicks the left mouse button on the first cell of the text, sent as the
# terminal's SGR mouse report (which counts from 1).
click_on() {
    local column row
    read -r column row < <(locate "$1") || return 1
    keys -l $'\e'"[<0;$((column + 1));$((row + 1))M"
    keys -l $'\e'"[<0;$((column + 1));$((row + 1))m"
}

# Ends the current case's session and waits until its shell and the program
# are gone, so that nothing of it writes into the next case's files.
end_session() {
    local shell_pid pid
    tmux_ has-session -t "$program" 2>/dev/null || return 0
    shell_pid=$(tmux_ display-message -p -t "$program" '#{pane_pid}')
    tmux_ kill-session -t "$program"
    for pid in "$shell_pid" $(cat "$work/pid" 2>/dev/null); do
        for _ in $(seq 1 600); do
            kill -0 "$pid" 2>/dev/null || continue 2
            sleep 0.1
        done
        abort "the last case's $program or its shell did not end on SIGHUP"
    done
}

# Starts an interactive shell with job control (bash -i) in the case's
# session, columns x rows, with the environment given (NAME=value words for
# env), runs the program (its path) in it as a foreground job, and waits
# for it to start. The shell notes the job's process number in work/pid, its
# standard error in work/stderr and, at the first prompt after it has ended,
# its status in work/status (a stopped program has not ended).
start_under_shell() {
    local path=$1 columns=$2 rows=$3 environment=$4
    end_session
    rm -f "$work/status" "$work/pid"
    cat >"$work/shellrc" <<SCRIPT
PS1='shell\$ '
PROMPT_COMMAND='status=\$?
if [ -s "$work/pid" ] && ! kill -0 "\$(cat "$work/pid")" 2>/dev/null; then
    rm -f "$work/pid"
    echo "$program ended with status \$status"
    echo \$status >"$work/status"
fi'
SCRIPT
    tmux_ new-session -d -s "$program" -x "$columns" -y "$rows" \
        "env $environment bash --rcfile '$work/shellrc' --noprofile -i"
    wait_for '^shell\$ *$' || fail "the interactive shell shows its prompt"
    keys -l "bash -c 'echo \$\$ >\"$work/pid\"; exec \"$path\"' 2>\"$work/stderr\""
    keys Enter
}
