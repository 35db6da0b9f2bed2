#!/usr/bin/env bash
# Runs the built kestrel in a detached tmux session, types and clicks as a
# user would, and reads the screen back: File > Test opens the dialog, the
# Picture field fills in its literal, Tab shows the picture message, OK with
# the other fields empty stops at the Range field, Escape closes the dialog
# and Ctrl+Q ends kestrel with status 0 and gives the terminal back; SIGINT,
# SIGTERM and SIGHUP give it back too, with bracketed paste off, and so do
# the crash signals, which end it with their own status; under a job-control
# shell a stop gives the terminal back whole and fg takes it again, with
# bracketed paste on, so that a two-line paste does not press OK. Then a
# person's session: a long text scrolls in its field, Ctrl+C copies without
# ending kestrel, a paste (Ctrl+V or the terminal's own) meets the field's
# check, the Change Case list has its frame and opens with Alt+Down, and keys
# and reports that kestrel does not know leave the dialog open. Also checks that kestrel refuses to
# start without a terminal, in one that is too small or with a terminal type
# that cannot address the cursor.
#
# One tmux server serves the whole run. A step gives up at once when kestrel
# has ended or its session is gone, and the run stops at once, saying so,
# when the tmux server is gone.
#
# Usage: kestrel_in_tmux.sh PATH-TO-KESTREL
set -uo pipefail

kestrel=${1:?usage: kestrel_in_tmux.sh PATH-TO-KESTREL}
if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIPPED: tmux is not installed (bash scripts/install-dependencies installs it)"
    exit 77
fi

export LANG=C.UTF-8 LC_ALL=C.UTF-8
work=$(mktemp -d)
program=kestrel
# shellcheck source=testing/tmux_harness.sh
source "$(dirname "$0")/../../../testing/tmux_harness.sh"

cursor() { tmux_ display-message -p -t kestrel '#{cursor_x},#{cursor_y}'; }
cursor_is() { [ "$(cursor)" = "$1" ]; }

# Starts kestrel in a session of its own; the shell around it notes its
# process number, its standard error and, once its line is shown, its status;
# the pane then stays until this script ends.
start_session() {
    local columns=$1 rows=$2 term=${3:-xterm-256color} environment=${4:-}
    end_session
    cat >"$work/run.sh" <<SCRIPT
ulimit -c 0
stty -g >"$work/stty.before"
bash -c 'echo \$\$ >"$work/pid"; exec "$kestrel"' 2>"$work/stderr"
status=\$?
stty -g >"$work/stty.after"
echo "kestrel ended with status \$status"
echo \$status >"$work/status"
exec tail --pid=$$ -f /dev/null
SCRIPT
    rm -f "$work/status" "$work/pid" "$work/stty.before" "$work/stty.after"
    tmux_ new-session -d -s kestrel -x "$columns" -y "$rows" \
        "env TERM=$term LANG=C.UTF-8 $environment bash $work/run.sh"
}

# The modes that kestrel switches on, as tmux holds them for the pane: the
# alternate screen, the cursor shown, the mouse reports, the keypad's modes.
terminal_modes() {
    tmux_ display-message -p -t kestrel '#{alternate_on} #{cursor_flag} #{mouse_standard_flag} #{mouse_button_flag} #{mouse_any_flag} #{mouse_sgr_flag} #{keypad_cursor_flag} #{keypad_flag}'
}
given_back() { [ "$(terminal_modes)" = "0 1 0 0 0 0 0 0" ]; }
taken() { [ "$(terminal_modes)" != "0 1 0 0 0 0 0 0" ]; }

# A paste reaches the program that reads the terminal as plain text, not
# wrapped in ESC [ 200 ~ ... ESC [ 201 ~ (which the terminal's echo shows).
paste_is_plain() {
    printf '%s' "$1" | tmux_ load-buffer -b plain - &&
        tmux_ paste-buffer -p -b plain -t kestrel &&
        wait_for "$1" && ! shows "200~"
}

# A two-line paste into the Required field: the field takes its first line,
# and the line feed does not press OK (the 9 typed after it reaches the
# field, not a message box).
two_line_paste_stays_in_field() {
    keys M-q
    printf 'first line\nsecond line' | tmux_ load-buffer -b paste - &&
        tmux_ paste-buffer -p -b paste -t kestrel &&
        keys End 9 &&
        wait_for "Required: +first line9( |│)" && lacks "Value is not in the range"
}

# The cursor stands, shown, at the column and row of the text's first
# appearance plus the offset.
cursor_on() {
    local column row
    read -r column row < <(locate "$1") || return 1
    cursor_shown && cursor_is "$((column + $2)),$row"
}

# Waits until kestrel has ended and its screen is final.
wait_for_status() { wait_until ended; }

# Sends the signal to kestrel and waits for it to end; fails unless it ended
# with the signal's own status (128 plus its number). Returns non-zero only
# when kestrel did not end.
ends_by_signal() {
    kill -"$1" "$(cat "$work/pid")"
    if ! wait_for_status; then
        fail "SIG$1 ends kestrel"
        return 1
    fi
    local expected=$((128 + $(kill -l "$1")))
    [ "$(cat "$work/status")" = "$expected" ] ||
        fail "after SIG$1 kestrel ended with status $(cat "$work/status")"
    return 0
}

# After kestrel has ended, a paste reaches the shell's terminal as plain text:
# kestrel switched bracketed-paste mode off, so tmux sends no ESC [ 200 ~
# (which the terminal would echo as ^[[200~).
paste_mode_is_off() {
    printf 'pasted-after-kestrel' | tmux_ load-buffer -b after - &&
        tmux_ paste-buffer -p -b after -t kestrel &&
        wait_for "pasted-after-kestrel" && ! shows "200~"
}

# --- Without a terminal kestrel says why and does not start.
"$kestrel" </dev/null >"$work/no-terminal.out" 2>"$work/no-terminal.err"
status=$?
if [ $status -eq 0 ] || ! grep -q "terminal" "$work/no-terminal.err"; then
    fail "kestrel without a terminal: status $status, message: $(cat "$work/no-terminal.err")"
fi

# --- In a terminal that is too small kestrel says so and does not start.
start_session 40 12
if ! wait_for_status; then
    fail "kestrel in a 40x12 terminal did not end"
elif [ "$(cat "$work/status")" != 2 ] || ! grep -q "needs at least" "$work/stderr"; then
    fail "kestrel in a 40x12 terminal: status $(cat "$work/status"), message: $(cat "$work/stderr")"
fi
end_session

# --- A terminal type without cursor addressing, or one unknown here, is
# refused like a terminal that is too small.
for term in dumb no-such-terminal; do
    start_session 100 32 "$term"
    if ! wait_for_status; then
        fail "kestrel with TERM=$term did not end"
    elif [ "$(cat "$work/status")" != 2 ] || ! grep -q "cannot be used" "$work/stderr"; then
        fail "kestrel with TERM=$term: status $(cat "$work/status"), message: $(cat "$work/stderr")"
    fi
    end_session
done

# --- The typical interaction.
start_session 100 32
wait_for "Validator Test" && wait_for "^ +File" || fail "the main window with its menu bar"

keys M-f
wait_for "^┌─+┐" && wait_for "^│ Test +│" && wait_for "^└─+┘" ||
    fail "Alt+F drops the File menu down in a frame closed on every side"
keys t
wait_for "Stand Clear!  Validator Testing in Progress" || fail "File > Test opens the dialog"
# With room to spare the dialog is wide enough for every text to show whole.
wait_for "│ \[X\] Validate on Tab +│" || fail "Validate on Tab shows whole"
wait_for "│ String Lookup: +" || fail "String Lookup: shows whole"
lacks "…" || fail "a text of the dialog is cut although the terminal has room"

keys M-p
keys 1 2
wait_for "Picture: +12:" || fail "1 and 2 typed into the Picture field show 12:"
# The terminal's cursor stands at the caret, just after "12:".
read -r column row < <(locate "12:")
expected_cursor="$((column + 3)),$row"
wait_until cursor_is "$expected_cursor" ||
    fail "the cursor is at $(cursor), not at the Picture field's caret $expected_cursor"

keys Tab
wait_for "Input does not conform to picture:" && wait_for "##:## \{a,p\}m" ||
    fail "Tab shows the picture message box"
keys Enter
wait_for ! "Input does not conform to picture:" || fail "Enter closes the message box"

click_on "[ OK ]" || fail "the dialog shows its OK button"
wait_for "Value is not in the range 1 to 50\." || fail "OK with the other fields empty shows the range message"
# OK has no mnemonic: o and Down leave the box open; Space answers it.
keys o Down
sleep 0.5
wait_for "Value is not in the range" || fail "o or Down closed the range message box"
keys Space
wait_for ! "Value is not in the range" || fail "Space closes the range message box"
keys 7
wait_for "Range: +7" || fail "after the range message the focus is in the Range field"

# UTF-8 typed in is the program's Windows-1252 and shows again as UTF-8; a
# character that Windows-1252 lacks is refused.
keys M-q
tmux_ send-keys -t kestrel -l "é€aāb"
wait_for "Required: +é€ab( |│|$)" || fail "typed é€aāb into the Required field shows é€ab"

keys Escape
wait_for ! "Stand Clear!" || fail "Escape closes the dialog"
wait_for "Validator Test" || fail "the main window stays after the dialog"

keys C-q
if ! wait_for_status; then
    fail "Ctrl+Q ends kestrel"
else
    [ "$(cat "$work/status")" = 0 ] || fail "kestrel ended with status $(cat "$work/status")"
    wait_for "kestrel ended with status" || fail "the terminal shows the shell's output again"
    wait_for ! "Validator Test" || fail "kestrel's screen is gone after it ended"
    [ "$(tmux_ display-message -p -t kestrel '#{alternate_on}')" = 0 ] ||
        fail "the terminal is still in kestrel's full-screen mode"
    paste_mode_is_off || fail "bracketed paste is still on after Ctrl+Q"
    [ -s "$work/stderr" ] && fail "kestrel wrote to standard error: $(cat "$work/stderr")"
fi

# --- A signal ends kestrel the signal's way and gives the terminal back.
for signal in INT TERM HUP; do
    end_session
    start_session 100 32
    wait_for "Validator Test" || fail "kestrel starts again for SIG$signal"
    if ends_by_signal "$signal"; then
        wait_for "kestrel ended with status" || fail "after SIG$signal the terminal shows the shell's output"
        [ "$(tmux_ display-message -p -t kestrel '#{alternate_on}')" = 0 ] ||
            fail "after SIG$signal the terminal is still in kestrel's full-screen mode"
        paste_mode_is_off || fail "bracketed paste is still on after SIG$signal"
    fi
done

# --- Colour where the terminal has it, the look of terminal dialog programs:
# a blue screen, the dialog black on grey, fields and captions in cyan, what
# has the keyboard bold white on blue; the cursor stands on the focused
# control, a check box and a button too. At 100 x 30 and at the smallest
# size; NO_COLOR set and not empty turns colour off, empty it does not.
for size in "100 30" "62 22"; do
    start_session $size
    wait_for "Validator Test" || fail "kestrel starts at $size for the colours"
    keys M-f t
    wait_for "Stand Clear!" || fail "File > Test opens the dialog at $size"
    wait_until has_code "Stand Clear!" 46 || fail "at $size the caption row is not cyan: $(look_of "Stand Clear!")"
    has_code "Stand Clear!" 1 || fail "at $size the active dialog's caption is not bold"
    [[ "$(tmux_ capture-pane -e -p -t kestrel)" == *$'\e[44m'* ]] || fail "at $size the screen is not blue"
    wait_until looks_focused "Validate " || fail "at $size the focused check box is not highlighted: $(look_of "Validate ")"
    wait_until cursor_on "] Validate " -1 || fail "at $size the cursor is at $(cursor), not on the focused check box's mark"
    keys BTab
    wait_until looks_focused "< Cancel >" || fail "at $size the focused button is not highlighted: $(look_of "< Cancel >")"
    wait_until cursor_on "< Cancel >" 2 || fail "at $size the cursor is at $(cursor), not on the focused button"
    has_code "[ OK ]" 47 && has_code "[ OK ]" 30 || fail "at $size the dialog is not black on grey: $(look_of "[ OK ]")"
    [ "$size" = "100 30" ] && { wait_for "│ String Lookup: " && wait_for "│ \[X\] Validate on Tab +│" ||
        fail "at 100 x 30 String Lookup: and Validate on Tab are not whole"; }
    keys M-f
    wait_until cursor_shown || fail "at $size the cursor is not shown in the Filter field"
done
end_session

# --- Just wider than the smallest terminal the dialog gets the columns its
# texts need, where they need them, and stands further left where its place
# leaves it too little room: every text shows whole, and a click meets the
# field where it is drawn.
for size in "63 24" "70 24"; do
    start_session $size
    wait_for "Validator Test" || fail "kestrel starts at $size"
    keys M-f t
    wait_for "Stand Clear!  Validator Testing in Progress" || fail "File > Test opens the dialog at $size"
    wait_for "│\[X\] Validate on Tab │" && wait_for "│String Lookup: " ||
        fail "at $size Validate on Tab and String Lookup: are not whole"
    lacks "…" || fail "at $size a text of the dialog is cut"
    wait_for "─┘ *$" || fail "at $size the dialog does not stand whole on the screen"
    read -r column row < <(locate "Picture:")
    keys -l $'\e'"[<0;$((column + 18));$((row + 1))M"
    keys -l $'\e'"[<0;$((column + 18));$((row + 1))m"
    keys 1 2
    wait_for "Picture: +12:" || fail "at $size a click on the Picture field and 1 2 do not show 12:"
done
end_session

start_session 100 30 xterm-256color NO_COLOR=1
wait_for "Validator Test" || fail "kestrel starts with NO_COLOR=1"
keys M-f t
wait_for "Stand Clear!" || fail "File > Test opens the dialog with NO_COLOR=1"
wait_until cursor_on "] Validate " -1 || fail "with NO_COLOR=1 the cursor is at $(cursor), not on the check box"
monochrome || fail "with NO_COLOR=1 the screen has colours"
has_code "Stand Clear!" 7 || fail "with NO_COLOR=1 the caption row is not in reverse video: $(look_of "Stand Clear!")"
keys BTab
wait_until has_code "< Cancel >" 7 || fail "with NO_COLOR=1 the focused button is not in reverse video: $(look_of "< Cancel >")"
wait_until cursor_on "< Cancel >" 2 || fail "with NO_COLOR=1 the cursor is at $(cursor), not on the focused button"
end_session
start_session 100 30 xterm-256color NO_COLOR=
wait_for "Validator Test" || fail "kestrel starts with NO_COLOR empty"
wait_until has_code "Validator Test" 46 || fail "with NO_COLOR empty the title row is not in colour: $(look_of "Validator Test")"

# --- A crash signal gives the terminal back whole with async-signal-safe
# calls and ends kestrel by the same signal.
for signal in SEGV ABRT BUS FPE; do
    start_session 100 32
    wait_for "Validator Test" || fail "kestrel starts again for SIG$signal"
    keys M-f t
    wait_for "Stand Clear!" || fail "File > Test opens the dialog before SIG$signal"
    wait_until taken || fail "kestrel's modes are on before SIG$signal: $(terminal_modes)"
    if ends_by_signal "$signal"; then
        cmp -s "$work/stty.before" "$work/stty.after" ||
            fail "after SIG$signal the terminal's modes are $(cat "$work/stty.after"), not $(cat "$work/stty.before")"
        given_back || fail "after SIG$signal the terminal's modes are still kestrel's: $(terminal_modes)"
        paste_mode_is_off || fail "bracketed paste is still on after SIG$signal"
    fi
done

# --- Stopped and continued under a job-control shell: the stop gives the
# terminal back whole, and fg takes it again and redraws. Bash 5.1 and later
# switch bracketed paste off when they run fg, so without kestrel switching
# it on again a two-line paste would press OK.
start_under_shell "$kestrel" 100 32 "TERM=xterm-256color LANG=C.UTF-8"
wait_for "Validator Test" || fail "kestrel starts under the interactive shell"
keys M-f t
wait_for "Stand Clear!" || fail "File > Test opens the dialog under the shell"
kill -TSTP "$(cat "$work/pid")"
wait_for "Stopped" && wait_for '^shell\$ *$' || fail "kestrel stops on SIGTSTP"
wait_until given_back || fail "a stopped kestrel leaves its modes on: $(terminal_modes)"
keys -l "fg"
keys Enter
wait_for "Stand Clear!" || fail "fg brings the dialog back"
wait_until taken || fail "after fg kestrel's modes are not on again: $(terminal_modes)"
two_line_paste_stays_in_field || fail "after fg a two-line paste pressed OK or missed the field"
# A program run while kestrel is stopped, under a shell that leaves
# bracketed paste alone, gets a paste as plain text; fg switches it on again
# although the shell switched it off.
kill -TSTP "$(cat "$work/pid")"
wait_until given_back || fail "kestrel stopped again leaves its modes on: $(terminal_modes)"
wait_for '^shell\$ *$' || fail "the shell's prompt after the second stop"
keys -l "bind 'set enable-bracketed-paste off'; cat"
keys Enter
paste_is_plain "pasted-while-stopped" || fail "a paste while kestrel is stopped comes wrapped"
keys Enter C-d
wait_for '^shell\$ *$' || fail "cat ends"
keys -l "printf '\\e[?2004l'; fg"
keys Enter
wait_for "Stand Clear!" || fail "the second fg brings the dialog back"
wait_until taken || fail "after the second fg kestrel's modes are not on again: $(terminal_modes)"
two_line_paste_stays_in_field || fail "after the second fg a two-line paste pressed OK or missed the field"
keys Escape C-q
wait_for_status && [ "$(cat "$work/status")" = 0 ] || fail "Ctrl+Q ends kestrel under the shell with status 0"
given_back || fail "kestrel ended under the shell leaves its modes on: $(terminal_modes)"
[ -s "$work/stderr" ] && fail "kestrel under the shell wrote to standard error: $(cat "$work/stderr")"

# --- What a person runs into, in the smallest terminal: a text longer than
# its field, the clipboard keys and Ctrl+C, the Change Case list, the key
# line, keys that the terminal description lacks and mouse reports that
# kestrel ignores; resizing lays the dialog out at the new size.
end_session
start_session 62 22
wait_for "Validator Test" || fail "kestrel starts for the person's session"
keys M-f
wait_for "^│ Test +│" || fail "Alt+F opens the File menu"
keys t
wait_for "Stand Clear!" || fail "File > Test opens the dialog"
wait_for "Enter OK +Esc Cancel .*Ctrl\+Q Close" || fail "the key line shows Enter OK and Esc Cancel in the dialog"

still_running() {
    sleep 0.5
    [ ! -s "$work/status" ] && wait_for "Stand Clear!"
}
# The Required field shows 16 of its 19 characters: the text scrolls, the
# caret stays in view, and a mark tells of the hidden start.
keys M-q
keys -l "abcdefghijklmnopqrs"
wait_for "Required: +◂fghijklmnopqrs( |│)" || fail "a long text scrolls to show its end and marks the hidden start"
read -r column row < <(locate "fghijklmnopqrs")
wait_until cursor_is "$((column + 14)),$row" || fail "the cursor is at $(cursor), not after the last character"
keys BSpace
wait_for "Required: +◂efghijklmnopqr( |│)" || fail "Backspace removes the last character in view"
# tmux sends Home as ESC [ 1 ~, which the xterm-256color description lacks.
keys Home
wait_for "Required: +abcdefghijklmno▸" || fail "Home shows the start and marks the hidden end"
still_running || fail "Home closed the dialog or ended kestrel"
read -r column row < <(locate "abcdefghijklmno▸")
wait_until cursor_is "$column,$row" || fail "after Home the cursor is at $(cursor), not at the field's start"
# Back to the end and five to the left: the cursor stands on the n, in the
# middle of the scrolled text.
keys End Left Left Left Left Left
wait_for "Required: +◂efghijklmnopqr( |│)" || fail "End scrolls back to the end"
read -r column row < <(locate "efghijklmnopqr")
expected_cursor="$((column + 9)),$row"
wait_until cursor_is "$expected_cursor" || fail "the cursor is at $(cursor), not at the caret $expected_cursor"

# Ctrl+C copies and no longer ends kestrel; a paste goes through the
# field's typing check.
keys Home S-End C-c
still_running || fail "Ctrl+C ended kestrel or closed the dialog"
keys M-f C-v 7
wait_for "Filter: +7( |│)" || fail "the Filter field refused the pasted letters and took 7"
keys M-c C-v
wait_for "Case: +◂.*nopq" || fail "the Case field took the pasted text"

# A paste from the terminal (tmux sends it bracketed, as kestrel asks) is one
# paste through the field's own paste, as Ctrl+V is: the Filter field
# refuses 12ab whole, where typed it would have taken 1 and 2.
printf '12ab' | tmux_ load-buffer -b paste -
keys M-f
tmux_ paste-buffer -p -b paste -t kestrel
keys End 9
wait_for "Filter: +79( |│)" || fail "the Filter field refused the pasted 12ab whole and took 9"
# A field takes a paste's first line.
printf 'first line\nsecond line' | tmux_ load-buffer -b paste -
keys M-q
tmux_ paste-buffer -p -b paste -t kestrel
wait_for "Required: +first line( |│)" || fail "the Required field took the paste's first line"
# 16 000 characters: the field keeps as many as its limit (19), and the key
# right after the paste is answered.
yes 0123456789 | tr -d '\n' | head -c 16000 >"$work/long-paste"
tmux_ load-buffer -b paste "$work/long-paste"
keys M-q
tmux_ paste-buffer -p -b paste -t kestrel
keys BSpace
wait_for "Required: +◂45678901234567( |│)" ||
    fail "16 000 pasted characters fill the Required field to its limit and Backspace follows"

# The Change Case list opens in a frame of its own, the chosen entry marked
# and in reverse video; Down chooses the next entry at once.
click_on "[Upper" || fail "the dialog shows the Change Case list"
wait_for "│•Upper +│" && wait_for "│ Mixed +│" && wait_for "└─+┘" ||
    fail "the open list has a frame and marks the chosen entry"
# Nothing of the group's frame beneath runs into the list's frame.
wait_for "│•Upper +│  │" && lacks "│┘" || fail "a piece of the group's corner shows beside the open list"
wait_for "Up/Down Choose +Enter/F4/Esc Close list .*Ctrl\+Q Close" || fail "the key line shows the list's keys"
keys Down
wait_until looks_focused "•Lower" || fail "Down chooses Lower, marked as highlighted: $(look_of "•Lower")"
keys Escape
wait_for ! "│•Upper" || fail "Escape closes the list"
still_running || fail "Escape on the list closed the dialog"
# Alt+Down opens the list, as tmux sends it (ESC [ 1 ; 3 B) and as a
# terminal that sends Alt as a leading Escape does (ESC ESC [ B).
keys M-Down
wait_for "│ Mixed +│" || fail "Alt+Down opens the Change Case list"
keys Escape
wait_for ! "│ Mixed" || fail "Escape closes the list opened with Alt+Down"
tmux_ send-keys -t kestrel -l $'\e\e[B'
wait_for "│ Mixed +│" || fail "ESC ESC [ B opens the Change Case list as Alt+Down"
keys Escape
wait_for ! "│ Mixed" || fail "Escape closes the list opened with ESC ESC [ B"
still_running || fail "Alt+Down or ESC ESC [ B closed the dialog"

# Reports that kestrel ignores, followed by a resize, leave it running: a
# right click, a middle click, a malformed report, F13 and a focus report.
tmux_ send-keys -t kestrel -l $'\e[<2;10;10M\e[<2;10;10m'
tmux_ resize-window -t kestrel -x 90 -y 26
still_running || fail "a right click and a resize ended kestrel or closed the dialog"
tmux_ send-keys -t kestrel -l $'\e[<1;5;5M\e[<1;5;5m\e[<9;x;yM'
tmux_ resize-window -t kestrel -x 62 -y 22
still_running || fail "a middle click, a malformed report and a resize ended kestrel or closed the dialog"
# Alt+C selects the whole Case field, so any stray character would show.
keys M-c
tmux_ send-keys -t kestrel -l $'\e[1;2P\e[I\e[O'
keys 8
wait_for "Case: +8( |│)" || fail "F13 and focus reports are dropped whole and the next key is typed"
still_running || fail "F13 or a focus report closed the dialog"

# The smallest terminal still shows the close key; only there is a label or
# a check box text too long for the cells up to the next control cut, one
# cell before it, ending in an ellipsis. Resizing redraws at the new scale.
wait_for "Ctrl\+Q Close *$" || fail "the key line at 62 columns shows Ctrl+Q Close"
wait_for "│\[X\] Validate on T… │" || fail "at 62 x 22 Validate on Tab keeps a cell clear of the group's frame"
wait_for "│String Look… +│" || fail "at 62 x 22 String Lookup: is cut before its field"
tmux_ resize-window -t kestrel -x 100 -y 30
wait_for "│ String Lookup: +" && wait_for "│ \[X\] Validate on Tab +│" ||
    fail "resized to 100 x 30 the dialog shows String Lookup: and Validate on Tab whole"
wait_for "Case: +8( |│)" || fail "resized to 100 x 30 the Case field keeps its text"
tmux_ resize-window -t kestrel -x 62 -y 22
wait_for "│String Look… +│" || fail "resized back to 62 x 22 String Lookup: is cut again"
keys Escape
wait_for ! "Stand Clear!" || fail "Escape closes the dialog"
# The system menu stands between the ends of the menu bar: Left from File
# leaves File for it, and Right comes back to File.
keys M-f
wait_for "^│ Test +│" || fail "Alt+F drops the File menu down after the dialog"
keys Left
wait_for ! "^│ Test +│" || fail "Left from File goes to the system menu"
keys Right
wait_for "^│ Test +│" || fail "Right from the system menu opens File again"
keys Escape Escape
wait_for ! "^│ Test +│" || fail "Escape closes the File menu"
keys C-q
wait_for_status && [ "$(cat "$work/status")" = 0 ] || fail "Ctrl+Q ends kestrel with status 0 after the session"

# --- Under TERM=vt220, whose description names ESC [ 1 ~ Find, Home is Home,
# and Alt+Down, which it does not name, still opens the list.
end_session
start_session 80 24 vt220
wait_for "Validator Test" || fail "kestrel starts with TERM=vt220"
monochrome || fail "with TERM=vt220, which has no colours, the screen has colours"
keys M-f
wait_for "^│ Test +│" || fail "Alt+F opens the File menu with TERM=vt220"
keys t
wait_for "Stand Clear!" || fail "File > Test opens the dialog with TERM=vt220"
keys M-q a b c Home x
wait_for "Required: +xabc( |│)" || fail "with TERM=vt220 Home goes to the start of the field"
# The vt220 description names no Alt+Down, so kestrel decodes ESC [ 1 ; 3 B
# itself.
click_on "[Upper" && wait_for "│ Mixed +│" && keys Escape && wait_for ! "│ Mixed" ||
    fail "with TERM=vt220 a click opens the Change Case list and Escape closes it"
keys M-Down
wait_for "│ Mixed +│" || fail "with TERM=vt220 Alt+Down opens the Change Case list"
keys Escape
keys C-q C-q
wait_for_status && [ "$(cat "$work/status")" = 0 ] || fail "Ctrl+Q twice ends kestrel with TERM=vt220"

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "kestrel in tmux: all checks passed"
