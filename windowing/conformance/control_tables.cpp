// The auto check box 102 and the drop-down list 104.

#include "conformance_tables.h"

namespace conformance {

namespace {

// Reads the final state from the live controls first and then appends the recorded messages, so a
// row checks both the outcome and the way to it. None of this table's rows ends the dialog: even
// Esc only produces cmd(2,0), and the box still has the focus afterwards.
std::string CheckBoxObservation(CasePlayer& player) {
    // The state is the control's own answer, not one worked out from the log. That is how the rows
    // check(102,2) and check(102,7) can show that a nonzero value reads back as 1 on this
    // two-state box.
    const auto check = platform::SendWindowMessage(player.Item(102), platform::BM_GETCHECK);
    std::string text = "check=" + std::to_string(check) + " focus=" + FocusName(player);
    const std::string log = player.Log();
    // An empty log adds no trailing space, so a silent row is written simply as "check=1
    // focus=101".
    return log.empty() ? text : text + " " + log;
}

// Asks for the selected index and the shown text separately, so a row fails when the closed box
// displays something other than its selection. With nothing selected the two read "sel=-1 text=".
std::string ListObservation(CasePlayer& player) {
    const WindowHandle list = player.Item(104);
    // CB_GETCURSEL answers CB_ERR when nothing is selected; the rows rely on it being printed as
    // the signed number -1.
    const auto selected = platform::SendWindowMessage(list, platform::CB_GETCURSEL);
    // The longest entry used in this file, Blueberry, needs 10 bytes with its terminator; an entry
    // too long for this buffer could not be compared in full.
    char text[64];
    platform::ReadWindowText(list, text, sizeof text);
    std::string seen =
        "sel=" + std::to_string(selected) + " text=" + text + " focus=" + FocusName(player);
    const std::string log = player.Log();
    return log.empty() ? seen : seen + " " + log;
}

}  // namespace

// In the expected logs cmd(id,code) is a command with its notification code: cmd(102,0) is the
// box's BN_CLICKED and cmd(101,512) the edit's EN_KILLFOCUS. The Space rows pin down that the box
// toggles on release, not on press: D-Space alone leaves check=0, and U-Space then gives check=1.
// Tab in between moves the focus to 104, which receives the release, so nothing toggles; Esc
// leaves the focus and the pending press alone, so the release still toggles. Changes made by the
// program with check() send no command.
Table CheckBoxTable() {
    // As part of the setup, the focus change is cleared from the log. Rows with an empty setup
    // start in edit 101 instead, which is why a click there first shows cmd(101,512).
    constexpr const char* focused = "focus(102)";
    return {"check box",
            "CONFORM",
            RecordCommands | RecordKeys,
            &CheckBoxObservation,
            {
                {"", "@102", "check=1 focus=102 cmd(101,512) cmd(102,0)"},
                {"check(102,1)", "@102", "check=0 focus=102 cmd(101,512) cmd(102,0)"},
                {focused, "Space",
                 "check=1 focus=102 102:down(Space) 102:char(0x20) 102:up(Space) cmd(102,0)"},
                {focused, "D-Space", "check=0 focus=102 102:down(Space) 102:char(0x20)"},
                {focused, "D-Space U-Space",
                 "check=1 focus=102 102:down(Space) 102:char(0x20) 102:up(Space) cmd(102,0)"},
                {focused, "D-Space Tab U-Space",
                 "check=0 focus=104 102:down(Space) 102:char(0x20) cmd(104,3) 104:up(Tab) "
                 "104:up(Space)"},
                {focused, "D-Space Esc U-Space",
                 "check=1 focus=102 102:down(Space) 102:char(0x20) cmd(2,0) 102:up(Esc) "
                 "102:up(Space) cmd(102,0)"},
                {focused, "Space Space",
                 "check=0 focus=102 102:down(Space) 102:char(0x20) 102:up(Space) cmd(102,0) "
                 "102:down(Space) 102:char(0x20) 102:up(Space) cmd(102,0)"},
                {focused, "X", "check=0 focus=102 102:down(X) 102:char('x') 102:up(X)"},
                {"", "check(102,1)", "check=1 focus=101"},
                {"check(102,1)", "check(102,0)", "check=0 focus=101"},
                {"", "check(102,2)", "check=1 focus=101"},
                {"", "check(102,7)", "check=1 focus=101"},
                {"enable(102,0)", "@102", "check=0 focus=101"},
            }};
}

// Codes from 104 are the CBN_ notifications: 1 selection changed, 3 and 4 focus gained and lost, 7
// list opened, 8 closed, 9 choice accepted, 10 choice cancelled. On the closed box a moving key
// reports 9 and then 1. In the open list it reports 1 at once, and 9 or 10 follows with 8 when the
// list closes. Cancelling does not restore the old entry: "F4 Down Esc" goes from 1 to 2 and stays
// at 2. Clicking an entry gives 9, 8, 1, so there the change is reported after the list has
// closed.
Table DropDownListTable() {
    // Entries Apple, Banana, Blueberry, Cherry; Banana selected unless a row
    // says otherwise; the list has the focus.
    constexpr const char* filled =
        "add(104,Apple) add(104,Banana) add(104,Blueberry) add(104,Cherry) cursel(104,1) "
        "focus(104)";
    // Adding entries selects none of them, so the list starts at sel=-1. From here Down, Up, Home
    // and End all land on entry 0, End included, because the first key only selects the current
    // entry.
    constexpr const char* none =
        "add(104,Apple) add(104,Banana) add(104,Blueberry) add(104,Cherry) focus(104)";
    // Starts on the top entry, where Up and Home cannot move. The rows still expect codes 9 and 1,
    // so a backend must not suppress them when the index stays the same.
    constexpr const char* first =
        "add(104,Apple) add(104,Banana) add(104,Blueberry) add(104,Cherry) cursel(104,0) "
        "focus(104)";
    // The same edge at the bottom, for Down and End. It also serves the rows that clear the
    // selection: after cursel(104,-1) both Down and Up return to entry 3, which shows that the
    // list remembers its place and does not step from it.
    constexpr const char* last =
        "add(104,Apple) add(104,Banana) add(104,Blueberry) add(104,Cherry) cursel(104,3) "
        "focus(104)";
    // Only commands are recorded here, so keys show up through their effects. A typed letter
    // searches onward from the current entry and wraps: from Banana (1), 'b finds Blueberry (2)
    // and a second 'b comes back to Banana (1), while 'z matches nothing and sends nothing. Each
    // setup ends with focus(104), so the commands of that focus change are cleared too. A fourth
    // string in a row is Wine's differing result, as for cursel(104,4), where it keeps Banana
    // instead of clearing the selection.
    return {
        "drop-down list",
        "CONFORM",
        RecordCommands,
        &ListObservation,
        {
            // Closed.
            {filled, "", "sel=1 text=Banana focus=104"},
            {filled, "Down", "sel=2 text=Blueberry focus=104 cmd(104,9) cmd(104,1)"},
            {filled, "Up", "sel=0 text=Apple focus=104 cmd(104,9) cmd(104,1)"},
            {filled, "Right", "sel=2 text=Blueberry focus=104 cmd(104,9) cmd(104,1)"},
            {filled, "Left", "sel=0 text=Apple focus=104 cmd(104,9) cmd(104,1)"},
            {filled, "Home", "sel=0 text=Apple focus=104 cmd(104,9) cmd(104,1)"},
            {filled, "End", "sel=3 text=Cherry focus=104 cmd(104,9) cmd(104,1)"},
            {first, "Up", "sel=0 text=Apple focus=104 cmd(104,9) cmd(104,1)"},
            {first, "Home", "sel=0 text=Apple focus=104 cmd(104,9) cmd(104,1)"},
            {last, "Down", "sel=3 text=Cherry focus=104 cmd(104,9) cmd(104,1)"},
            {last, "End", "sel=3 text=Cherry focus=104 cmd(104,9) cmd(104,1)"},
            {none, "Down", "sel=0 text=Apple focus=104 cmd(104,9) cmd(104,1)"},
            {none, "Up", "sel=0 text=Apple focus=104 cmd(104,9) cmd(104,1)"},
            {filled, "'c", "sel=3 text=Cherry focus=104 cmd(104,9) cmd(104,1)"},
            {filled, "'b", "sel=2 text=Blueberry focus=104 cmd(104,9) cmd(104,1)"},
            {filled, "'b 'b",
             "sel=1 text=Banana focus=104 cmd(104,9) cmd(104,1) cmd(104,9) cmd(104,1)"},
            {filled, "'z", "sel=1 text=Banana focus=104"},
            {filled, "F4", "sel=1 text=Banana focus=104 cmd(104,7)"},
            {filled, "A-Down", "sel=1 text=Banana focus=104 cmd(104,7)"},
            {filled, "A-Up", "sel=1 text=Banana focus=104 cmd(104,7)"},
            // Open.
            {filled, "F4 Down", "sel=2 text=Blueberry focus=104 cmd(104,7) cmd(104,1)"},
            {filled, "F4 Down Enter",
             "sel=2 text=Blueberry focus=104 cmd(104,7) cmd(104,1) cmd(104,9) cmd(104,8)"},
            {filled, "F4 Down Esc",
             "sel=2 text=Blueberry focus=104 cmd(104,7) cmd(104,1) cmd(104,10) cmd(104,8)"},
            {filled, "F4 Down Tab",
             "sel=2 text=Blueberry focus=106 cmd(104,7) cmd(104,1) cmd(104,10) cmd(104,8) "
             "cmd(104,4) cmd(106,256)"},
            {filled, "F4 Down F4",
             "sel=2 text=Blueberry focus=104 cmd(104,7) cmd(104,1) cmd(104,10) cmd(104,8)"},
            {filled, "F4 Down A-Up",
             "sel=2 text=Blueberry focus=104 cmd(104,7) cmd(104,1) cmd(104,10) cmd(104,8)"},
            {filled, "F4 Down A-Down",
             "sel=2 text=Blueberry focus=104 cmd(104,7) cmd(104,1) cmd(104,10) cmd(104,8)"},
            {filled, "F4 Home Enter",
             "sel=0 text=Apple focus=104 cmd(104,7) cmd(104,1) cmd(104,9) cmd(104,8)"},
            {filled, "F4 End Enter",
             "sel=3 text=Cherry focus=104 cmd(104,7) cmd(104,1) cmd(104,9) cmd(104,8)"},
            {filled, "F4 Up Up Up",
             "sel=0 text=Apple focus=104 cmd(104,7) cmd(104,1) cmd(104,1) cmd(104,1)"},
            {filled, "F4 'c Enter",
             "sel=3 text=Cherry focus=104 cmd(104,7) cmd(104,9) cmd(104,8) cmd(104,1) cmd(1,0)"},
            {filled, "F4 Esc", "sel=1 text=Banana focus=104 cmd(104,7) cmd(104,10) cmd(104,8)"},
            {filled, "F4 Enter", "sel=1 text=Banana focus=104 cmd(104,7) cmd(104,9) cmd(104,8)"},
            {filled, "A-Down A-Down",
             "sel=1 text=Banana focus=104 cmd(104,7) cmd(104,10) cmd(104,8)"},
            // The program's choice.
            {filled, "cursel(104,2)", "sel=2 text=Blueberry focus=104"},
            // An index past the end clears the selection, as -1 does; Wine keeps it.
            {filled, "cursel(104,4)", "sel=-1 text= focus=104", "sel=1 text=Banana focus=104"},
            {filled, "cursel(104,-1)", "sel=-1 text= focus=104"},
            {filled, "cursel(104,-2)", "sel=-1 text= focus=104", "sel=1 text=Banana focus=104"},
            {"", "cursel(104,0)", "sel=-1 text= focus=101"},
            // With nothing selected, the keys that move the selection select
            // the list's current entry, the last one selected (the first
            // before any), whichever key it is; a letter searches on from it.
            {last, "cursel(104,-1) Down", "sel=3 text=Cherry focus=104 cmd(104,9) cmd(104,1)"},
            {last, "cursel(104,-1) Up", "sel=3 text=Cherry focus=104 cmd(104,9) cmd(104,1)"},
            {filled, "cursel(104,-1) Down", "sel=1 text=Banana focus=104 cmd(104,9) cmd(104,1)"},
            {filled, "cursel(104,-1) Up", "sel=1 text=Banana focus=104 cmd(104,9) cmd(104,1)"},
            {filled, "cursel(104,-1) End", "sel=1 text=Banana focus=104 cmd(104,9) cmd(104,1)"},
            {filled, "cursel(104,3) cursel(104,-1) Home",
             "sel=3 text=Cherry focus=104 cmd(104,9) cmd(104,1)"},
            {none, "cursel(104,2) cursel(104,-1) Down",
             "sel=2 text=Blueberry focus=104 cmd(104,9) cmd(104,1)"},
            {none, "Home", "sel=0 text=Apple focus=104 cmd(104,9) cmd(104,1)"},
            {none, "End", "sel=0 text=Apple focus=104 cmd(104,9) cmd(104,1)"},
            {filled, "cursel(104,-1) 'a", "sel=0 text=Apple focus=104 cmd(104,9) cmd(104,1)"},
            {filled, "cursel(104,-1) 'b", "sel=2 text=Blueberry focus=104 cmd(104,9) cmd(104,1)"},
            {filled, "cursel(104,-1) 'c", "sel=3 text=Cherry focus=104 cmd(104,9) cmd(104,1)"},
            {filled, "cursel(104,-1) F4 Enter",
             "sel=-1 text= focus=104 cmd(104,7) cmd(104,9) cmd(104,8)"},
            {filled, "cursel(104,-1) F4 Down Enter",
             "sel=1 text=Banana focus=104 cmd(104,7) cmd(104,1) cmd(104,9) cmd(104,8)"},
            {filled, "cursel(104,-1) F4 Up Enter",
             "sel=1 text=Banana focus=104 cmd(104,7) cmd(104,1) cmd(104,9) cmd(104,8)"},
            {filled, "cursel(104,-1) F4 Home Enter",
             "sel=1 text=Banana focus=104 cmd(104,7) cmd(104,1) cmd(104,9) cmd(104,8)"},
            {none, "F4 Down Enter",
             "sel=0 text=Apple focus=104 cmd(104,7) cmd(104,1) cmd(104,9) cmd(104,8)"},
            // A drop-down list's text is its entry's: WM_SETTEXT fails (CB_ERR).
            {filled, "trysettext(104,Apple)", "sel=1 text=Banana focus=104 settext=-1"},
            {filled, "trysettext(104,Zebra)", "sel=1 text=Banana focus=104 settext=-1"},
            {none, "trysettext(104,Apple)", "sel=-1 text= focus=104 settext=-1"},
            {filled, "enable(104,0)", "sel=1 text=Banana focus=0 cmd(104,10) cmd(104,4)"},
            // The mouse on the closed box.
            {filled, "focus(101) @104",
             "sel=1 text=Banana focus=104 cmd(104,10) cmd(104,4) cmd(101,256) cmd(101,512) "
             "cmd(104,3) cmd(104,7)"},
            {filled, "@104", "sel=1 text=Banana focus=104 cmd(104,7)"},
            {filled, "@104 @104", "sel=1 text=Banana focus=104 cmd(104,7) cmd(104,10) cmd(104,8)"},
            // The mouse on an entry of the open list.
            {filled, "@104 @104/3",
             "sel=2 text=Blueberry focus=104 cmd(104,7) cmd(104,9) cmd(104,8) cmd(104,1)"},
            {filled, "F4 @104/1",
             "sel=0 text=Apple focus=104 cmd(104,7) cmd(104,9) cmd(104,8) cmd(104,1)"},
            {filled, "F4 @104/2",
             "sel=1 text=Banana focus=104 cmd(104,7) cmd(104,9) cmd(104,8) cmd(104,1)"},
        }};
}

}  // namespace conformance
