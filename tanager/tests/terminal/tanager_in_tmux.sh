#!/usr/bin/env bash
# Runs the built tanager in a detached tmux session on a prepared WIN.INI, as a
# person would, answers its message boxes with keys and the mouse and reads the
# screen back. Checks the question's text and caption, the look of the boxes
# (in colour, and monochrome under NO_COLOR; the line-drawn frame; the focused
# button's marks, with the cursor on it) and the keys named on the last row,
# that Yes changes exactly the orientation value to 1 and No nothing, the
# undetermined box, the "Program Aborted" box with its exit status 3 after a
# write that fails, and that the terminal's settings are given back after
# every run, runs ended by SIGTERM or a crash signal included, that a stop and
# fg under an interactive shell give it back and take it again, and the words
# tanager finds for a terminal that cannot draw its box.
#
# One tmux server serves the whole run. A step gives up at once when tanager
# has ended or its session is gone, and the run stops at once, saying so,
# when the tmux server is gone.
#
# Usage: tanager_in_tmux.sh PATH-TO-TANAGER
set -uo pipefail

tanager=${1:?usage: tanager_in_tmux.sh PATH-TO-TANAGER}
if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIPPED: tmux is not installed (bash scripts/install-dependencies installs it)"
    exit 77
fi

work=$(mktemp -d)
prefix=$work/prefix
win_ini=$prefix/drive_c/windows/win.ini
mkdir -p "$prefix/drive_c/windows"
program=tanager
# shellcheck source=testing/tmux_harness.sh
source "$(dirname "$0")/../../../testing/tmux_harness.sh"

cursor_on() {
    local column row
    read -r column row < <(locate "$1") || return 1
    cursor_shown &&
        [ "$(tmux_ display-message -p -t tanager '#{cursor_x},#{cursor_y}')" = "$((column + $2)),$row" ]
}

# Starts tanager in a session of its own on the prefix, noting the terminal's
# settings before and after it, its process number, its standard error and,
# once its line is shown, its exit status; the pane then stays until this
# script ends.
start_tanager() {
    local term=${1:-xterm-256color} environment=${2:-}
    end_session
    cat >"$work/run.sh" <<SCRIPT
ulimit -c 0
stty -g >"$work/stty.before"
bash -c 'echo \$\$ >"$work/pid"; exec "$tanager"' 2>"$work/stderr"
status=\$?
stty -g >"$work/stty.after"
echo "tanager ended with status \$status"
echo \$status >"$work/status"
exec tail --pid=$$ -f /dev/null
SCRIPT
    rm -f "$work/status" "$work/pid" "$work/stty.before" "$work/stty.after"
    tmux_ new-session -d -s tanager -x 100 -y 30 \
        "env TERM=$term WINEPREFIX='$prefix' $environment bash $work/run.sh"
}

# Waits for tanager to end and checks its status and that the terminal is as
# it was before.
expect_end() {
    local expected=$1 what=$2
    if ! wait_until ended; then
        if [ -s "$work/status" ]; then
            fail "$what: the shell's output is not shown again"
        else
            fail "$what: tanager did not end"
        fi
        return
    fi
    [ "$(cat "$work/status")" = "$expected" ] ||
        fail "$what: status $(cat "$work/status"), expected $expected"
    cmp -s "$work/stty.before" "$work/stty.after" ||
        fail "$what: the terminal's settings were not given back"
    [ "$(tmux_ display-message -p -t tanager '#{alternate_on}')" = 0 ] ||
        fail "$what: the terminal is still in full-screen mode"
}

expect_win_ini() {
    local expected=$1 what=$2
    printf '%s' "$expected" >"$work/expected.ini"
    cmp -s "$work/expected.ini" "$win_ini" ||
        fail "$what: win.ini is $(od -c "$win_ini" | head -20)"
}

landscape=$'[windows]\r\ndevice=Office Laser,LASER,LPT1:\r\n\r\n[Office Laser,LPT1]\r\norientation=2\r\n'
portrait=${landscape/orientation=2/orientation=1}

# --- The question, answered Yes with Enter on the default button.
printf '%s' "$landscape" >"$win_ini"
start_tanager
wait_for "Reset paper orientation to Portrait\?" || fail "the question is shown"
wait_for "^ +Office Laser,LPT1 *$" || fail "the question's caption is the printer section name"
# In colour, as terminal dialog programs look: the caption row bold black on
# cyan, the box black on grey on a blue screen, the focused button bold white
# on blue; the cursor on the focused button.
wait_until has_code "Office Laser,LPT1" 46 && has_code "Office Laser,LPT1" 30 &&
    has_code "Office Laser,LPT1" 1 || fail "the caption row is not bold black on cyan: $(look_of "Office Laser,LPT1")"
has_code "Reset paper" 30 && has_code "Reset paper" 47 ||
    fail "the box is not black on grey: $(look_of "Reset paper")"
[[ "$(tmux_ capture-pane -e -p -t tanager)" == *$'\e[44m'* ]] || fail "the screen is not blue"
looks_focused "< Yes >" || fail "the focused button is not bold white on blue: $(look_of "< Yes >")"
wait_until cursor_on "< Yes >" 2 || fail "the cursor is not on the focused button Yes"
wait_for "│ Reset paper orientation to Portrait\? +│" && wait_for "^ +└(─)+┘ *$" ||
    fail "the box is framed with line-drawing characters"
wait_for "< Yes >  \[ No \]" || fail "the question has the buttons Yes and No, Yes focused"
wait_for "^ Enter Press  Esc No  Tab Next button  Letter Press *$" ||
    fail "the last row names the box's keys"
keys Enter
expect_end 0 "Yes"
expect_win_ini "$portrait" "Yes"

# --- Answered No with its initial letter.
printf '%s' "$landscape" >"$win_ini"
start_tanager
wait_for "Reset paper orientation to Portrait\?" || fail "the question is shown again"
keys Tab
wait_for "\[ Yes \]  < No >" || fail "Tab moves the focus to No"
wait_until cursor_on "< No >" 2 || fail "after Tab the cursor is not on the focused button No"
keys n
expect_end 0 "No"
expect_win_ini "$landscape" "No"

# --- Under NO_COLOR (not empty) the box is monochrome: the caption row and
# the focused button in bold reverse video.
printf '%s' "$landscape" >"$win_ini"
start_tanager xterm-256color NO_COLOR=1
wait_for "Reset paper orientation to Portrait\?" || fail "the question is shown under NO_COLOR=1"
monochrome || fail "under NO_COLOR=1 the screen has colours"
has_code "Office Laser,LPT1" 7 && has_code "Office Laser,LPT1" 1 ||
    fail "under NO_COLOR=1 the caption row is not in bold reverse video: $(look_of "Office Laser,LPT1")"
has_code "< Yes >" 7 || fail "under NO_COLOR=1 the focused button is not in reverse video"
wait_until cursor_on "< Yes >" 2 || fail "under NO_COLOR=1 the cursor is not on the focused button"
keys n
expect_end 0 "No under NO_COLOR=1"
expect_win_ini "$landscape" "No under NO_COLOR=1"

# --- Answered with the mouse: first a click beside the buttons, then on Yes.
printf '%s' "$landscape" >"$win_ini"
start_tanager
wait_for "< Yes >" || fail "the question is shown for the mouse"
click_on "Reset paper" || fail "the text can be clicked on"
sleep 0.5
wait_for "< Yes >" || fail "a click beside the buttons presses none"
click_on "< Yes >" || fail "the Yes button can be clicked on"
expect_end 0 "a click on Yes"
expect_win_ini "$portrait" "a click on Yes"

# --- Already portrait: no box at all.
start_tanager
expect_end 0 "already portrait"
expect_win_ini "$portrait" "already portrait"
[ -s "$work/stderr" ] && fail "already portrait: tanager wrote $(cat "$work/stderr")"

# --- No orientation entry: the undetermined box; Escape is Cancel.
undetermined=$'[windows]\r\ndevice=Office Laser,LASER,LPT1:\r\n\r\n[Office Laser,LPT1]\r\npaper=9\r\n'
printf '%s' "$undetermined" >"$win_ini"
start_tanager
wait_for "Can't determine paper orientation of default printer\." ||
    fail "the undetermined box is shown"
wait_for "Printer orientation resetter" || fail "the undetermined box has its caption"
wait_for "< OK >  \[ Cancel \]" || fail "the undetermined box has the buttons OK and Cancel"
wait_for "^ Enter Press  Esc Close  Tab Next button  Letter Press *$" ||
    fail "the undetermined box's keys: Escape closes it"
keys Escape
expect_end 0 "undetermined, Escape"
expect_win_ini "$undetermined" "undetermined, Escape"

# --- A WIN.INI that cannot be written: Yes leads to "Program Aborted", whose
# one button Escape presses too, and status 3.
printf '%s' "$landscape" >"$win_ini"
chmod a-w "$win_ini"
start_tanager
wait_for "Reset paper orientation to Portrait\?" || fail "the question is shown on a read-only file"
keys y
wait_for "│ Program Aborted +│" || fail "a failed write shows the stop box"
wait_for "│ \[X\] +│" || fail "the stop box has the stop mark above its text"
wait_for "^ +tanager *$" || fail "the stop box's caption is the program's file name"
wait_for "< OK >" || fail "the stop box has an OK button"
keys Escape
expect_end 3 "Program Aborted"
chmod u+w "$win_ini"
expect_win_ini "$landscape" "Program Aborted"

# --- SIGTERM while a box is shown ends tanager and gives the terminal back.
start_tanager
wait_for "Reset paper orientation to Portrait\?" || fail "the question is shown before SIGTERM"
kill -TERM "$(cat "$work/pid")"
expect_end 143 "SIGTERM"
expect_win_ini "$landscape" "SIGTERM"

# --- A crash signal while a box is shown gives the terminal back whole (its
# settings, the normal screen, the cursor shown, no mouse reports, the
# keypad's modes off) and ends tanager by the same signal.
modes() {
    tmux_ display-message -p -t tanager '#{cursor_flag} #{mouse_standard_flag} #{mouse_button_flag} #{mouse_any_flag} #{mouse_sgr_flag} #{keypad_cursor_flag} #{keypad_flag}'
}
for signal in SEGV ABRT BUS FPE; do
    start_tanager
    wait_for "Reset paper orientation to Portrait\?" || fail "the question is shown before SIG$signal"
    kill -"$signal" "$(cat "$work/pid")"
    expect_end $((128 + $(kill -l "$signal"))) "SIG$signal"
    [ "$(modes)" = "1 0 0 0 0 0 0" ] || fail "after SIG$signal the terminal's modes are $(modes)"
    expect_win_ini "$landscape" "SIG$signal"
done

# --- Stopped and continued under a job-control shell: the stop gives the
# terminal back whole, and fg takes it again (ncurses alone left the keypad's
# mode off, so that Down arrived as Escape and answered No) and redraws.
terminal_modes() {
    tmux_ display-message -p -t tanager '#{alternate_on} #{cursor_flag} #{mouse_standard_flag} #{mouse_button_flag} #{mouse_any_flag} #{mouse_sgr_flag} #{keypad_cursor_flag} #{keypad_flag}'
}
printf '%s' "$landscape" >"$win_ini"
start_under_shell "$tanager" 100 30 "TERM=xterm-256color WINEPREFIX='$prefix'"
wait_for "< Yes >  \[ No \]" || fail "the question is shown under the shell"
taken_modes=$(terminal_modes)
kill -TSTP "$(cat "$work/pid")"
wait_for "Stopped" && wait_for '^shell\$ *$' || fail "tanager stops on SIGTSTP"
[ "$(terminal_modes)" = "0 1 0 0 0 0 0 0" ] || fail "a stopped tanager leaves its modes on: $(terminal_modes)"
keys -l "fg"
keys Enter
wait_for "< Yes >  \[ No \]" || fail "fg brings the question back"
wait_until [ "$(terminal_modes)" = "$taken_modes" ] ||
    fail "after fg the modes are $(terminal_modes), not $taken_modes as before the stop"
keys Down
wait_for "\[ Yes \]  < No >" || fail "after fg Down moves the focus to No"
keys Enter
wait_until ended && [ "$(cat "$work/status")" = 0 ] || fail "No after fg ends tanager with status 0"
expect_win_ini "$landscape" "No after fg"

# --- A terminal that cannot place the cursor: tanager says in words that
# the question was not asked and nothing was written.
start_tanager dumb
expect_end 0 "TERM=dumb"
expect_win_ini "$landscape" "TERM=dumb"
grep -q 'the terminal cannot place the cursor: the question "Reset paper orientation to Portrait?" in the box "Office Laser,LPT1" was not asked, nothing was written' "$work/stderr" ||
    fail "TERM=dumb: tanager wrote $(cat "$work/stderr")"

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "tanager in tmux: all checks passed"
