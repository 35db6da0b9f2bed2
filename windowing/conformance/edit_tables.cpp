// The single-line edit: caret and selection keys, typing, and the
// selection and limit messages. The edit 101 has the focus from the start.

#include "conformance_tables.h"

namespace conformance {

namespace {

// Gives the text and the selection with the lower position first, so a caret without a selection
// reads as two equal numbers. Which end holds the caret can't be seen here: setsel(101,1,4) and
// setsel(101,4,1) both read "abcdef|1,4", and a row has to go on with a Shift key to tell them
// apart. A character such as 0xE9 is written as <e9> but counts as one position, so
// "ab<e9>cdef|3,3" has the caret right after it.
std::string EditObservation(CasePlayer& player) {
    return EditState(player, 101);
}

// Stands in for the full observation where a text runs to some 30000 characters, which no row
// could spell out. Neither the characters nor the caret are compared, so a row using it proves
// just whether a typed character was taken.
std::string EditLength(CasePlayer& player) {
    const WindowHandle edit = player.Item(101);
    // The count leaves out the terminating null: 30000 characters and one accepted 'x' give 30001.
    const auto length = platform::SendWindowMessage(edit, platform::WM_GETTEXTLENGTH);
    return "length=" + std::to_string(length);
}

// Puts the recorded notifications behind the edit's state, in the order they were logged, so that
// a row checks their order and number together with the text.
std::string EditAndCommands(CasePlayer& player) {
    // The log is copied before the edit is asked for its state, so nothing logged during that
    // query could enter the observation.
    const std::string log = player.Log();
    // The separating space comes with a log that has entries. A row that expects silence therefore
    // ends at the selection, as "abcdef|6,6" for Del at the end of the text, and fails if any
    // notification arrives.
    return EditState(player, 101) + (log.empty() ? "" : " " + log);
}

}  // namespace

// An arrow key without Shift drops the selection and moves one step from the caret, not to the
// selection's edge: from 1 to 4 with the caret at 4, Left gives 3,3. Up and Down act as Left and
// Right. With Shift the other end stays fixed and may be crossed, so S-Home from that same state
// gives 0,1. Shift+Del deletes the selection if there is one, otherwise the character before the
// caret as Back does: at 2 it takes the "b".
Table EditKeysTable() {
    // "abcdef" with the caret at 2, or selected from 1 to 4 with the caret at
    // 4 (setsel 1,4) or at 1 (setsel 4,1). A second Shift key after a move
    // shows from which end the selection then grows.
    constexpr const char* at2 = "settext(101,abcdef) setsel(101,2,2)";
    // The fixed end is 1 and the caret 4. "Left S-Right" ends at 3,4 because the plain key sets
    // both ends to 3 before the Shift key extends from there.
    constexpr const char* caretRight = "settext(101,abcdef) setsel(101,1,4)";
    // The second argument of setsel is the caret's end, so here 4 is fixed: S-Right shrinks the
    // selection to 2,4 and S-End swings it over to 4,6.
    constexpr const char* caretLeft = "settext(101,abcdef) setsel(101,4,1)";
    return {"edit keys",
            "CONFORM",
            0,
            &EditObservation,
            {
                {at2, "Left", "abcdef|1,1"},
                {at2, "Right", "abcdef|3,3"},
                {at2, "Up", "abcdef|1,1"},
                {at2, "Down", "abcdef|3,3"},
                {at2, "Home", "abcdef|0,0"},
                {at2, "End", "abcdef|6,6"},
                {at2, "S-Left", "abcdef|1,2"},
                {at2, "S-Right", "abcdef|2,3"},
                {at2, "S-Up", "abcdef|1,2"},
                {at2, "S-Down", "abcdef|2,3"},
                {at2, "S-Home", "abcdef|0,2"},
                {at2, "S-End", "abcdef|2,6"},
                {at2, "S-Home S-Right", "abcdef|1,2"},
                {at2, "S-End S-Left", "abcdef|2,5"},
                {caretRight, "Left", "abcdef|3,3"},
                {caretRight, "Right", "abcdef|5,5"},
                {caretRight, "Up", "abcdef|3,3"},
                {caretRight, "Down", "abcdef|5,5"},
                {caretRight, "Home", "abcdef|0,0"},
                {caretRight, "End", "abcdef|6,6"},
                {caretRight, "S-Left", "abcdef|1,3"},
                {caretRight, "S-Right", "abcdef|1,5"},
                {caretRight, "S-Home", "abcdef|0,1"},
                {caretRight, "S-End", "abcdef|1,6"},
                {caretRight, "Left S-Right", "abcdef|3,4"},
                {caretRight, "Right S-Left", "abcdef|4,5"},
                {caretLeft, "Left", "abcdef|0,0"},
                {caretLeft, "Right", "abcdef|2,2"},
                {caretLeft, "Up", "abcdef|0,0"},
                {caretLeft, "Down", "abcdef|2,2"},
                {caretLeft, "S-Left", "abcdef|0,4"},
                {caretLeft, "S-Right", "abcdef|2,4"},
                {caretLeft, "S-Home", "abcdef|0,4"},
                {caretLeft, "S-End", "abcdef|4,6"},
                {caretLeft, "Left S-Right", "abcdef|0,1"},
                {caretLeft, "Right S-Left", "abcdef|1,2"},
                {"settext(101,abcdef) setsel(101,0,0)", "Left S-Left", "abcdef|0,0"},
                {"settext(101,abcdef) setsel(101,6,6)", "Right S-Right", "abcdef|6,6"},
                // Deleting.
                {at2, "Del", "abdef|2,2"},
                {at2, "Back", "acdef|1,1"},
                {at2, "S-Del", "acdef|1,1"},
                {caretRight, "Del", "aef|1,1"},
                {caretRight, "Back", "aef|1,1"},
                {caretRight, "S-Del", "aef|1,1"},
                {caretLeft, "Del", "aef|1,1"},
                {caretLeft, "Back", "aef|1,1"},
                {caretLeft, "S-Del", "aef|1,1"},
                {"settext(101,abcdef) setsel(101,0,0)", "Back", "abcdef|0,0"},
                {"settext(101,abcdef) setsel(101,6,6)", "Del", "abcdef|6,6"},
                {"settext(101,abcdef) setsel(101,6,6)", "S-Del", "abcde|5,5"},
            }};
}

// Of the control characters typed here, 0x08 deletes and the others change nothing; 0x7F even
// leaves a selection standing. The ones that reach the clipboard and undo have rows in the
// clipboard table.
Table EditTypingTable() {
    constexpr const char* at2 = "settext(101,abcdef) setsel(101,2,2)";
    // A typed character replaces the selection and the caret follows it: "bcd" goes, "x" comes in
    // at 1, which gives "axef|2,2".
    constexpr const char* selected = "settext(101,abcdef) setsel(101,1,4)";
    // The limit holds for typing, not for settext, so a text may already be longer. The selection
    // is removed before the room is measured: with limit 3, "abcdef" selected from 1 to 3 becomes
    // "adef", still 4 characters, so the "x" is refused but the deletion stays. With "abc"
    // selected from 1 to 2, two characters remain and the "x" fits. Limit 0 lifts an earlier
    // limit.
    return {"edit typing",
            "CONFORM",
            0,
            &EditObservation,
            {
                {at2, "'x", "abxcdef|3,3"},
                {selected, "'x", "axef|2,2"},
                // Control characters typed.
                {at2, "#01", "abcdef|2,2"},
                {at2, "#07", "abcdef|2,2"},
                {at2, "#08", "acdef|1,1"},
                {selected, "#08", "aef|1,1"},
                {at2, "#09", "abcdef|2,2"},
                {at2, "#0A", "abcdef|2,2"},
                {at2, "#0D", "abcdef|2,2"},
                {at2, "#1B", "abcdef|2,2"},
                {at2, "#1F", "abcdef|2,2"},
                {at2, "#7F", "abcdef|2,2"},
                {selected, "#7F", "abcdef|1,4"},
                {at2, "#E9", "ab<e9>cdef|3,3"},
                // The limit.
                {"limit(101,3)", "'a 'b 'c 'd", "abc|3,3"},
                {"limit(101,3) settext(101,abc) setsel(101,1,1)", "'x", "abc|1,1"},
                {"limit(101,3) settext(101,abc) setsel(101,1,2)", "'x", "axc|2,2"},
                {"limit(101,3) settext(101,abc) setsel(101,0,3)", "'x 'y", "xy|2,2"},
                {"limit(101,3) settext(101,abcdef) setsel(101,6,6)", "'x", "abcdef|6,6"},
                {"limit(101,3) settext(101,abcdef) setsel(101,1,3)", "'x", "adef|1,1"},
                {"limit(101,3) settext(101,abcdef) setsel(101,6,6)", "Back 'x", "abcde|5,5"},
                {"limit(101,0)", "'a 'b 'c 'd", "abcd|4,4"},
                {"limit(101,1) limit(101,0)", "'a 'b", "ab|2,2"},
            }};
}

// A second argument of -1 means the end of the text. A first argument of -1 drops the selection at
// the caret and ignores the second: after setsel 1,4 it gives 4,4, after setsel 4,1 it gives 1,1.
// Positions past the end are cut to the length, yet keep their role: 100,2 fixes 6 and puts the
// caret at 2, so S-Left then gives 1,6.
Table EditSelectionTable() {
    // Setting a text leaves the caret at 0 with nothing selected, which is why setsel(101,-1,-1)
    // on it reads 0,0.
    constexpr const char* text = "settext(101,abcdef)";
    return {"edit selection",
            "CONFORM",
            0,
            &EditObservation,
            {
                {text, "setsel(101,1,4)", "abcdef|1,4"},
                {text, "setsel(101,4,1)", "abcdef|1,4"},
                {text, "setsel(101,4,1) S-Right", "abcdef|2,4"},
                {text, "setsel(101,1,4) S-Right", "abcdef|1,5"},
                {text, "setsel(101,0,-1)", "abcdef|0,6"},
                {text, "setsel(101,2,-1)", "abcdef|2,6"},
                {text, "setsel(101,1,4) setsel(101,-1,0)", "abcdef|4,4"},
                {text, "setsel(101,4,1) setsel(101,-1,5)", "abcdef|1,1"},
                {text, "setsel(101,-1,-1)", "abcdef|0,0"},
                {text, "setsel(101,2,100)", "abcdef|2,6"},
                {text, "setsel(101,100,2)", "abcdef|2,6"},
                {text, "setsel(101,100,100)", "abcdef|6,6"},
                {text, "setsel(101,100,2) S-Left", "abcdef|1,6"},
                // The caret after a new text.
                {"settext(101,abcdef) setsel(101,2,4)", "settext(101,xyz)", "xyz|0,0"},
                {"settext(101,abcdef) setsel(101,2,4)", "settext(101,xyz) S-Right", "xyz|0,1"},
                {"", "settext(101,xyz) 'q", "qxyz|1,1"},
            }};
}

// Notifications caused by the setup don't appear in the observation, so a settext there costs
// nothing, while the same settext among the actions gives its pair even if the text is unchanged.
// clear() empties the log midway, leaving what the later actions cause. A refused character still
// gives EN_UPDATE and EN_CHANGE after EN_MAXTEXT. An undo with nothing to take back also moves the
// caret to 0.
Table EditNotificationsTable() {
    // EN_UPDATE is 1024, EN_CHANGE 768, EN_MAXTEXT 1281.
    constexpr const char* at2 = "settext(101,abcdef) setsel(101,2,2)";
    // RecordCommands and EditAndCommands belong together: the first has the notifications logged,
    // the second shows them. In the paste rows the room is counted after the selection is gone:
    // with limit 3, "abc" selected from 1 to 2 keeps two characters, so of the pasted "ab" one
    // fits, giving "aac|2,2" and EN_MAXTEXT.
    return {
        "edit notifications",
        "CONFORM",
        RecordCommands,
        &EditAndCommands,
        {
            {at2, "'x", "abxcdef|3,3 cmd(101,1024) cmd(101,768)"},
            {at2, "Back", "acdef|1,1 cmd(101,1024) cmd(101,768)"},
            {at2, "Del", "abdef|2,2 cmd(101,1024) cmd(101,768)"},
            {"settext(101,abcdef) setsel(101,6,6)", "Del", "abcdef|6,6"},
            {at2, "S-Left Right", "abcdef|2,2"},
            {at2, "#7F", "abcdef|2,2"},
            {"", "settext(101,abc)", "abc|0,0 cmd(101,1024) cmd(101,768)"},
            {"settext(101,abc)", "settext(101,abc)", "abc|0,0 cmd(101,1024) cmd(101,768)"},
            {"limit(101,3) settext(101,abc) setsel(101,3,3)", "'x",
             "abc|3,3 cmd(101,1281) cmd(101,1024) cmd(101,768)"},
            {"limit(101,3) settext(101,abc) setsel(101,1,2)", "'x",
             "axc|2,2 cmd(101,1024) cmd(101,768)"},
            {"", "setsel(101,0,0) limit(101,2)", "|0,0"},
            // A paste cut short by the limit tells EN_MAXTEXT first, at the
            // end, in the middle and over a selection, and so does one that
            // finds no room at all; one that just fits does not.
            {"limit(101,3) settext(101,ab) setsel(101,0,2)", "#03 End clear() #16",
             "aba|3,3 cmd(101,1281) cmd(101,1024) cmd(101,768)"},
            {"limit(101,3) settext(101,ab) setsel(101,0,2)", "#03 Home Right clear() #16",
             "aab|2,2 cmd(101,1281) cmd(101,1024) cmd(101,768)"},
            {"limit(101,3) settext(101,abc) setsel(101,0,2)", "#03 setsel(101,1,2) clear() #16",
             "aac|2,2 cmd(101,1281) cmd(101,1024) cmd(101,768)"},
            {"limit(101,2) settext(101,ab) setsel(101,0,2)", "#03 End clear() #16",
             "ab|2,2 cmd(101,1281) cmd(101,1024) cmd(101,768)"},
            {"limit(101,4) settext(101,ab) setsel(101,0,2)", "#03 End clear() #16",
             "abab|4,4 cmd(101,1024) cmd(101,768)"},
            {"limit(101,2) settext(101,ab) setsel(101,0,2)", "#03 setsel(101,0,2) clear() #16",
             "ab|2,2 cmd(101,1024) cmd(101,768)"},
            // A part replaced by the same characters is a change too.
            {"settext(101,abc) setsel(101,1,2)", "'b", "abc|2,2 cmd(101,1024) cmd(101,768)"},
            // Cut, paste and undo typed as Ctrl+X, Ctrl+V and Ctrl+Z. A change
            // of the text gives EN_UPDATE (before it is shown) and EN_CHANGE
            // (after), once; an undo gives one EN_CHANGE more after the pair,
            // and EN_CHANGE alone when it has nothing to undo.
            {"settext(101,abcdef) setsel(101,1,3)", "#18", "adef|1,1 cmd(101,1024) cmd(101,768)"},
            {"settext(101,abcdef) setsel(101,1,3)", "#03 End #16",
             "abcdefbc|8,8 cmd(101,1024) cmd(101,768)"},
            {"settext(101,abc) setsel(101,1,1)", "#03", "abc|1,1"},
            {"settext(101,abcdef) setsel(101,1,3)", "#18 #1A",
             "abcdef|1,3 cmd(101,1024) cmd(101,768) cmd(101,1024) cmd(101,768) cmd(101,768)"},
            {"settext(101,abcdef) setsel(101,1,3)", "#18 clear() #1A clear() #1A",
             "adef|1,1 cmd(101,1024) cmd(101,768) cmd(101,768)"},
            {"settext(101,abcdef) setsel(101,2,2)", "'x clear() #1A",
             "abcdef|2,2 cmd(101,1024) cmd(101,768) cmd(101,768)"},
            {"settext(101,abc) setsel(101,1,1)", "clear() Back #1A",
             "abc|0,1 cmd(101,1024) cmd(101,768) cmd(101,1024) cmd(101,768) cmd(101,768)"},
            {"limit(101,3) settext(101,ab) setsel(101,0,2)", "#03 End clear() #16 #1A",
             "ab|2,2 cmd(101,1281) cmd(101,1024) cmd(101,768) cmd(101,1024) cmd(101,768) "
             "cmd(101,768)"},
            {"settext(101,abc) setsel(101,3,3)", "#1A", "abc|0,0 cmd(101,768)"},
            {"settext(101,abc) setsel(101,1,1)", "clear() #1A #1A",
             "abc|0,0 cmd(101,768) cmd(101,768)"},
            {"settext(101,abcdef) setsel(101,2,2)", "'x clear() undo(101)",
             "abcdef|2,2 cmd(101,1024) cmd(101,768) cmd(101,768)"},
            {"settext(101,abc)", "undo(101)", "abc|0,0 cmd(101,768)"},
            {"settext(101,abcdef) setsel(101,2,2)", "'x clear() emundo(101)",
             "abcdef|2,2 cmd(101,1024) cmd(101,768) cmd(101,768)"},
            {"settext(101,abc)", "emundo(101)", "abc|0,0 cmd(101,768)"},
        }};
}

// A fourth string is what the runner expects under Wine; rows without one expect the same result
// on both. At 32767 characters both refuse the "x", so that row needs none. The filled text isn't
// cut by the limit, and setsel puts the caret at its end before the key. The last row shows that
// limit 0 after limit 5 doesn't bring back the initial limit: the 32768th character is accepted.
Table EditLengthTable() {
    // Before EM_LIMITTEXT the user may type 32767 characters, after
    // EM_LIMITTEXT 0 about 2^31; a text set longer stays. Wine's first limit
    // is 30000.
    return {
        "edit length",
        "CONFORM",
        0,
        &EditLength,
        {
            {"filltext(101,30000) setsel(101,30000,30000)", "'x", "length=30001", "length=30000"},
            {"filltext(101,32766) setsel(101,32766,32766)", "'x", "length=32767", "length=32766"},
            {"filltext(101,32767) setsel(101,32767,32767)", "'x", "length=32767"},
            {"limit(101,0) filltext(101,32767) setsel(101,32767,32767)", "'x", "length=32768"},
            {"limit(101,5) limit(101,0) filltext(101,32767) setsel(101,32767,32767)", "'x",
             "length=32768"},
        }};
}

}  // namespace conformance
