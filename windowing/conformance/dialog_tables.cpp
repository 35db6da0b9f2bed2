// The dialog manager's keys and mnemonics, the focus, and the messages that
// a key press produces.

#include "conformance_tables.h"

namespace conformance {

namespace {

// Turns dialog behaviour into data: a table names a dialog template, the kinds of event to record,
// an observation function and rows. A row holds a setup, the actions under test and the text the
// observation has to give after them. The log covers the actions and not the setup, so a focus
// change made by a setup such as enable(101,0) leaves no entry. The observation functions all take
// the CasePlayer and put the focus first, and most build on FocusAndLog, so a change to its
// wording or spacing touches the expected text of six of the seven tables.
std::string FocusAndLog(CasePlayer& player) {
    // Log() is called once and kept, because the text is both tested for emptiness and appended.
    const std::string log = player.Log();
    // The blank goes in only with a log, so a case that records nothing reads "focus=102" with no
    // trailing space, as its row writes it.
    return "focus=" + FocusName(player) + (log.empty() ? "" : " " + log);
}

// Adds the text and selection that edit 106 ends with, after the log. The log's sel= shows the
// selection at the moment the focus arrived, so a row can tell a selection made before the arrival
// from one made after it.
std::string ArrivalObservation(CasePlayer& player) {
    return FocusAndLog(player) + " 106=" + EditState(player, 106);
}

// Adds one digit for each of three check boxes, so a row shows the state left behind as well as
// the clicks. Two clicks on 101 log two commands and end in checks=000.
std::string CheckBoxesObservation(CasePlayer& player) {
    std::string checks;
    // This order fixes what each digit means: checks=010 says that 103 is checked and that 101 and
    // 105 are not.
    for (int id : {101, 103, 105}) {
        // BM_GETCHECK answers 0 for unchecked and 1 for checked, so each button adds a single
        // digit and the places stay aligned.
        checks +=
            std::to_string(platform::SendWindowMessage(player.Item(id), platform::BM_GETCHECK));
    }
    return FocusAndLog(player) + " checks=" + checks;
}

// The push buttons of PLAIN that answer DLGC_DEFPUSHBUTTON, the focus and
// what was recorded.
std::string DefaultLookObservation(CasePlayer& player) {
    // Stays empty when neither button looks default, which the rows write as a bare "default=".
    std::string looks;
    // OK is 1 and Cancel is 2, and asking in this order would list both as "1,2".
    for (int id : {platform::IDOK, platform::IDCANCEL}) {
        // With both parameters zero the question is about the button in general and not about a
        // particular key message.
        const auto code =
            platform::SendWindowMessage(player.Item(id), platform::WM_GETDLGCODE, 0, 0);
        // The answer is a set of flags, so the bit is masked out; a comparison with the whole
        // value would fail when the button sets another flag too.
        if ((code & platform::DLGC_DEFPUSHBUTTON) != 0) {
            // The comma goes only between two ids. Two default looks at once would therefore show
            // up as a mismatch with a row that expects one.
            if (!looks.empty()) {
                looks += ',';
            }
            looks += std::to_string(id);
        }
    }
    const std::string log = player.Log();
    // The looks stand between the focus and the log, so FocusAndLog cannot be reused here. They
    // are written even when empty, as in "focus=102 default= cmd(1,0)".
    return "focus=" + FocusName(player) + " default=" + looks + (log.empty() ? "" : " " + log);
}

}  // namespace

Table DialogKeysTable() {
    return {"dialog keys",
            "CONFORM",
            RecordClicks,
            &FocusAndLog,
            {
                // The order of Tab and Shift+Tab.
                {"", "", "focus=101"},
                {"", "Tab", "focus=102"},
                {"", "Tab Tab", "focus=104"},
                {"", "Tab Tab Tab", "focus=106"},
                {"", "Tab Tab Tab Tab", "focus=107"},
                {"", "Tab Tab Tab Tab Tab", "focus=1"},
                {"", "Tab Tab Tab Tab Tab Tab", "focus=2"},
                {"", "S-Tab", "focus=2"},
                {"", "S-Tab S-Tab", "focus=1"},
                {"enable(102,0) show(106,0)", "Tab Tab", "focus=107"},
                {"focus(100)", "Tab", "focus=101"},
                // Enter and Escape from every kind of control.
                {"", "Enter", "focus=101 cmd(1,0)"},
                {"", "Esc", "focus=101 cmd(2,0)"},
                {"focus(102)", "Enter", "focus=102 cmd(1,0)"},
                {"focus(102)", "Esc", "focus=102 cmd(2,0)"},
                {"focus(104)", "Enter", "focus=104 cmd(1,0)"},
                {"focus(104)", "Esc", "focus=104 cmd(2,0)"},
                {"", "S-Tab S-Tab S-Tab Enter", "focus=107 cmd(107,0)"},
                {"", "S-Tab Enter", "focus=2 cmd(2,0)"},
                {"", "S-Tab Esc", "focus=2 cmd(2,0)"},
                {"focus(107)", "Enter", "focus=107 cmd(1,0)"},
                {"focus(2)", "Enter", "focus=2 cmd(1,0)"},
                {"focus(1)", "Enter", "focus=1 cmd(1,0)"},
                {"", "S-Tab S-Tab S-Tab Tab Tab Tab Enter", "focus=101 cmd(1,0)"},
                {"enable(1,0)", "Enter", "focus=101"},
                {"enable(2,0)", "Esc", "focus=101 cmd(2,0)"},
                {"", "Space", "focus=101"},
                {"", "S-Tab S-Tab S-Tab Space", "focus=107 cmd(107,0)"},
                // Space clicks when it is let go, and not once the focus has moved.
                {"focus(107)", "D-Space", "focus=107"},
                {"focus(107)", "D-Space U-Space", "focus=107 cmd(107,0)"},
                {"focus(102)", "D-Space", "focus=102"},
                {"focus(107)", "D-Space Tab U-Space", "focus=1"},
                // A control that wants Tab.
                {"wanttab(101)", "Tab", "focus=101"},
                {"wanttab(101)", "S-Tab", "focus=101"},
                // Mnemonics of a label, a group box, a check box and a push
                // button, and a plain letter while a push button has the focus.
                {"", "A-N", "focus=101"},
                {"", "A-G", "focus=104"},
                {"", "A-C", "focus=102 cmd(102,0)"},
                {"", "A-P", "focus=107 cmd(107,0)"},
                {"focus(107)", "C", "focus=102 cmd(102,0)"},
                {"focus(100)", "Enter", "focus=100 cmd(1,0)"},
                // Clicks on push buttons.
                {"", "@107", "focus=107 cmd(107,0)"},
                {"", "@107 Enter", "focus=107 cmd(107,0) cmd(1,0)"},
                {"", "@1", "focus=1 cmd(1,0)"},
                {"enable(1,0)", "@1", "focus=101"},
                {"", "@102 Enter", "focus=102 cmd(102,0) cmd(1,0)"},
                // Arrow keys on buttons and check boxes.
                {"focus(102)", "Down", "focus=103"},
                {"focus(102)", "Up", "focus=101"},
                {"focus(102)", "Right", "focus=103"},
                {"focus(107)", "Down", "focus=1"},
                {"focus(107)", "Up", "focus=106"},
                {"focus(1)", "Right", "focus=2"},
                {"focus(1)", "Left", "focus=107"},
            }};
}

// The same focus can come with different looks, so both are observed: 102 has "default=" at the
// start but "default=1" after S-Tab Tab, once the dialog manager has moved the focus. The arrow
// rows trace a ring in which Down goes from 1 to 2, from 2 to 100 and from 100 back to 1, and Up
// goes the other way. 108 and 109 form a ring of their own.
Table PlainTemplateTable() {
    // DefaultLookObservation lets a row set the look beside the effect of Enter: focus(2) leaves
    // no default look and Enter gives cmd(1,0), while S-Tab gives 2 the look and Enter gives
    // cmd(2,0).
    return {"plain template",
            "PLAIN",
            RecordClicks,
            &DefaultLookObservation,
            {
                // IDOK is the default button: no button looks default at
                // first; once the dialog manager moves the focus to another
                // control than a push button, OK does.
                {"", "", "focus=102 default="},
                {"", "Tab", "focus=104 default=1"},
                {"", "Tab Tab Tab", "focus=108 default=1"},
                {"", "S-Tab", "focus=2 default=2"},
                {"", "S-Tab S-Tab", "focus=1 default=1"},
                {"", "S-Tab Tab", "focus=102 default=1"},
                {"focus(2)", "Tab", "focus=102 default=1"},
                // Enter gives IDOK, nothing while OK is disabled.
                {"", "Enter", "focus=102 default= cmd(1,0)"},
                {"", "Tab Enter", "focus=104 default=1 cmd(1,0)"},
                {"enable(1,0)", "Enter", "focus=102 default="},
                {"enable(1,0)", "Tab Enter", "focus=104 default=1"},
                {"focus(2)", "Enter", "focus=2 default= cmd(1,0)"},
                {"", "S-Tab Enter", "focus=2 default=2 cmd(2,0)"},
                // The arrows: the controls before the first that starts a
                // group belong to the template's last group, which OK begins.
                {"focus(1)", "Down", "focus=2 default=2"},
                {"focus(2)", "Down", "focus=100 default=1"},
                {"focus(2)", "Down Down", "focus=1 default=1"},
                {"focus(1)", "Up", "focus=100 default=1"},
                {"focus(2)", "Up", "focus=1 default=1"},
                {"focus(100)", "Up", "focus=2 default=2"},
                {"focus(100)", "Down", "focus=1 default=1"},
                {"focus(108)", "Down", "focus=109 default=1"},
                {"focus(109)", "Down", "focus=108 default=1"},
                {"focus(108)", "Up", "focus=109 default=1"},
            }};
}

// One letter can lead to more than one control. The first A-B moves the focus to 104 and clicks
// nothing, and the second goes on to 105 and checks it. With 101 disabled A-A lands on 102 without
// a command, but with 103 disabled A-L changes nothing. A plain L works like A-L from 101 and from
// 1, yet does nothing from 102.
Table MnemonicsTable() {
    // The log and the checks are both needed, since a check box toggles: one A-A and three of them
    // both end in checks=100, and only the number of commands tells them apart.
    return {"mnemonics",
            "MNEMONICS",
            RecordClicks,
            &CheckBoxesObservation,
            {
                {"", "A-A", "focus=101 cmd(101,0) checks=100"},
                {"", "A-A A-A", "focus=101 cmd(101,0) cmd(101,0) checks=000"},
                {"", "A-A A-A A-A", "focus=101 cmd(101,0) cmd(101,0) cmd(101,0) checks=100"},
                {"", "A-L", "focus=103 cmd(103,0) checks=010"},
                {"", "A-B", "focus=104 checks=000"},
                {"", "A-B A-B", "focus=105 cmd(105,0) checks=001"},
                {"enable(101,0)", "A-A", "focus=102 checks=000"},
                {"enable(103,0)", "A-L", "focus=101 checks=000"},
                {"focus(101)", "L", "focus=103 cmd(103,0) checks=010"},
                {"focus(101)", "B", "focus=104 checks=000"},
                {"focus(1)", "L", "focus=103 cmd(103,0) checks=010"},
                {"focus(102)", "L", "focus=102 checks=000"},
                {"", "A-Z", "focus=101 checks=000"},
            }};
}

// The way the focus arrives decides the selection. A direct focus(106) keeps the 1,2 set before,
// while Tab, S-Tab and a mnemonic select all five characters of hello. That has happened by the
// time the edit gets its focus message, as sel=0,5 in the log shows. The mnemonic A-S goes to 105
// first, which then hands the focus on to 106.
Table ArrivalTable() {
    // RecordSelection adds the sel= part to the set entries. In an entry the window that hears the
    // message comes first and the other window stands in brackets, so 106:set(101) means that 106
    // got the focus from 101.
    return {"arrival",
            "CONFORM",
            RecordFocus | RecordFocusNames | RecordSelection,
            &ArrivalObservation,
            {
                {"settext(106,hello) setsel(106,1,2)", "focus(106)",
                 "focus=106 101:kill(106) 106:set(101)sel=1,2 106=hello|1,2"},
                {"settext(106,hello) setsel(106,1,2) focus(104)", "Tab",
                 "focus=106 104:kill(106) 106:set(104)sel=0,5 106=hello|0,5"},
                {"settext(106,hello) setsel(106,1,2) focus(107)", "S-Tab",
                 "focus=106 107:kill(106) 106:set(107)sel=0,5 106=hello|0,5"},
                {"settext(106,hello) setsel(106,1,2)", "A-S",
                 "focus=106 101:kill(105) 105:set(101)sel=0,0 105:kill(106) 106:set(105)sel=0,5 "
                 "106=hello|0,5"},
            }};
}

// The losing window hears of a change before the gaining one. Focus given to the dialog itself
// comes straight back to 101. Hiding or destroying 101 also goes by way of the dialog but ends on
// 102, whereas disabling 101 leaves no focus at all, written focus=0. Setting the focus to where
// it already is, or to a disabled control, records nothing.
Table FocusTable() {
    return {
        "focus",
        "CONFORM",
        RecordFocus | RecordFocusNames,
        &FocusAndLog,
        {
            {"", "focus(100)", "focus=100 101:kill(100) 100:set(101)"},
            {"", "focus(103)", "focus=103 101:kill(103) 103:set(101)"},
            {"", "focus(dlg)", "focus=101 101:kill(dlg) dlg:set(101) dlg:kill(101) 101:set(dlg)"},
            {"", "focus(101)", "focus=101"},
            {"", "focus(0)", "focus=0 101:kill(0)"},
            {"", "show(101,0)", "focus=102 101:kill(dlg) dlg:set(101) dlg:kill(102) 102:set(dlg)"},
            {"", "enable(101,0)", "focus=0 101:kill(0)"},
            {"", "destroy(101)", "focus=102 101:kill(dlg) dlg:set(101) dlg:kill(102) 102:set(dlg)"},
            {"", "enable(dlg,0)", "focus=101"},
            {"", "enable(dlg,0) enable(dlg,1)", "focus=101"},
            {"", "end()", "focus=0 101:kill(dlg) dlg:set(101) dlg:kill(0)"},
            {"enable(102,0)", "focus(102)", "focus=101"},
        }};
}

// What follows box() is played while the box is open: note() writes the current focus into the
// log, and Enter then closes the box, with box=1 as its result. With box(0) there is no owner, so
// no enable entries appear. When 101 was disabled beforehand nothing has the focus to lose, and on
// return the dialog gets it first and passes it to 102.
Table MessageBoxFocusTable() {
    // The focus comes back while the closing box still stands, so the window
    // that gets it hears that it came from the box.
    return {"message box focus",
            "CONFORM",
            RecordFocus | RecordFocusNames | RecordEnable,
            &FocusAndLog,
            {
                // The box's OK button has the focus. An owner is disabled
                // before the focus leaves it, and enabled before the focus
                // comes back.
                {"", "box(dlg) note() Enter",
                 "focus=101 dlg:enable(0) 101:kill(?1) focus=?1 dlg:enable(1) 101:set(?) box=1"},
                {"", "box(0) note() Enter", "focus=101 101:kill(?1) focus=?1 101:set(?) box=1"},
                {"focus(104)", "box(dlg) note() Enter",
                 "focus=104 dlg:enable(0) 104:kill(?1) focus=?1 dlg:enable(1) 104:set(?) box=1"},
                {"focus(107)", "box(dlg) note() Enter",
                 "focus=107 dlg:enable(0) 107:kill(?1) focus=?1 dlg:enable(1) 107:set(?) box=1"},
                {"", "box(dlg) note() Tab note() Enter",
                 "focus=101 dlg:enable(0) 101:kill(?1) focus=?1 focus=?1 dlg:enable(1) 101:set(?) "
                 "box=1"},
                {"enable(101,0)", "box(dlg) note() Enter",
                 "focus=102 dlg:enable(0) focus=?1 dlg:enable(1) dlg:set(?) dlg:kill(102) "
                 "102:set(dlg) box=1"},
            }};
}

Table MessageBoxKeysTable() {
    // A box's buttons are 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes
    // and 7 No; its styles 0 OK, 1 OK and Cancel, 2 Abort, Retry and Ignore,
    // 3 Yes, No and Cancel, 4 Yes and No, 5 Retry and Cancel.
    return {
        "message box keys",
        "CONFORM",
        0,
        &FocusAndLog,
        {
            // Tab and the arrows move the focus round the buttons, and the
            // focused button becomes the default, which Enter answers.
            {"", "box(dlg,4) note() boxdefault() Enter", "focus=101 focus=?6 default=6 box=6"},
            {"", "box(dlg,4) Tab note() boxdefault() Enter", "focus=101 focus=?7 default=7 box=7"},
            {"", "box(dlg,4) Tab Tab note() boxdefault() Enter",
             "focus=101 focus=?6 default=6 box=6"},
            {"", "box(dlg,4) S-Tab note() boxdefault() Enter",
             "focus=101 focus=?7 default=7 box=7"},
            {"", "box(dlg,4) Down note() boxdefault() Enter", "focus=101 focus=?7 default=7 box=7"},
            {"", "box(dlg,4) Down Up note() boxdefault() Enter",
             "focus=101 focus=?6 default=6 box=6"},
            {"", "box(dlg,4) Down Down note() boxdefault() Enter",
             "focus=101 focus=?6 default=6 box=6"},
            {"", "box(dlg,4) Up note() boxdefault() Enter", "focus=101 focus=?7 default=7 box=7"},
            {"", "box(dlg,4) Right note() boxdefault() Enter",
             "focus=101 focus=?7 default=7 box=7"},
            {"", "box(dlg,4) Left note() boxdefault() Enter", "focus=101 focus=?7 default=7 box=7"},
            {"", "box(dlg,4) End note() boxdefault() Enter", "focus=101 focus=?6 default=6 box=6"},
            {"", "box(dlg,4) Tab Home note() boxdefault() Enter",
             "focus=101 focus=?7 default=7 box=7"},
            {"", "box(dlg,1) Tab note() boxdefault() Enter", "focus=101 focus=?2 default=2 box=2"},
            {"", "box(dlg,1) Down note() boxdefault() Enter", "focus=101 focus=?2 default=2 box=2"},
            {"", "box(dlg,1) Tab Up note() boxdefault() Enter",
             "focus=101 focus=?1 default=1 box=1"},
            {"", "box(dlg,0) Tab Down note() boxdefault() Enter",
             "focus=101 focus=?1 default=1 box=1"},
            {"", "box(dlg,3) Tab Tab note() boxdefault() Enter",
             "focus=101 focus=?2 default=2 box=2"},
            {"", "box(dlg,3) Down Down Down note() boxdefault() Enter",
             "focus=101 focus=?6 default=6 box=6"},
            {"", "box(dlg,5) Tab note() boxdefault() Enter", "focus=101 focus=?2 default=2 box=2"},
            {"", "box(0,4) Tab note() boxdefault() Enter", "focus=101 focus=?7 default=7 box=7"},
            // Space answers the focused button when it is let go, and not
            // once the focus has moved on.
            {"", "box(dlg,4) Space", "focus=101 box=6"},
            {"", "box(dlg,4) D-Space note() U-Space", "focus=101 focus=?6 box=6"},
            {"", "box(dlg,4) Tab D-Space note() U-Space", "focus=101 focus=?7 box=7"},
            {"", "box(dlg,4) D-Space Tab note() U-Space note() Enter",
             "focus=101 focus=?7 focus=?7 box=7"},
            {"", "box(dlg,0) D-Space note() U-Space", "focus=101 focus=?1 box=1"},
            {"", "box(dlg,1) Tab D-Space note() U-Space", "focus=101 focus=?2 box=2"},
            // A letter answers the button whose mnemonic it is, with or
            // without Alt; OK and Cancel have none.
            {"", "box(dlg,4) Y", "focus=101 box=6"},
            {"", "box(dlg,4) N", "focus=101 box=7"},
            {"", "box(dlg,4) A-Y", "focus=101 box=6"},
            {"", "box(dlg,4) A-N", "focus=101 box=7"},
            {"", "box(dlg,4) Tab Y", "focus=101 box=6"},
            {"", "box(dlg,4) O note() Enter", "focus=101 focus=?6 box=6"},
            {"", "box(0,4) N", "focus=101 box=7"},
            {"", "box(dlg,0) O note() Enter", "focus=101 focus=?1 box=1"},
            {"", "box(dlg,0) A-O note() Enter", "focus=101 focus=?1 box=1"},
            {"", "box(dlg,1) O note() C note() Enter", "focus=101 focus=?1 focus=?1 box=1"},
            {"", "box(dlg,1) A-C note() Enter", "focus=101 focus=?1 box=1"},
            {"", "box(dlg,3) Y", "focus=101 box=6"},
            {"", "box(dlg,3) N", "focus=101 box=7"},
            {"", "box(dlg,3) C note() Esc", "focus=101 focus=?6 box=2"},
            {"", "box(dlg,2) A", "focus=101 box=3"},
            {"", "box(dlg,2) R", "focus=101 box=4"},
            {"", "box(dlg,2) I", "focus=101 box=5"},
            {"", "box(dlg,5) R", "focus=101 box=4"},
            {"", "box(dlg,5) C note() Esc", "focus=101 focus=?4 box=2"},
            // Escape answers Cancel, or OK when it is the only button, and
            // does nothing in a box without either. Wine answers IDCANCEL
            // in every box.
            {"", "box(dlg,0) Enter", "focus=101 box=1"},
            {"", "box(dlg,0) Esc", "focus=101 box=1", "focus=101 box=2"},
            {"", "box(dlg,1) Esc", "focus=101 box=2"},
            {"", "box(dlg,4) Esc note() Enter", "focus=101 focus=?6 box=6",
             "focus=101 box=2 focus=101"},
            {"", "box(dlg,2) Esc note() Tab Tab Enter", "focus=101 focus=?3 box=5",
             "focus=104 box=2 focus=101"},
        }};
}

Table MenuKeysTable() {
    // The window of menuwindow() has File (Open 201, Save 202), Edit (Cut
    // 211, Copy 212) and Help (About 221), and its system menu. Every row
    // ends with the menu closed.
    return {"menu keys",
            "CONFORM",
            0,
            nullptr,
            {
                {"", "menuwindow() A-F Enter", "menu:cmd(201)"},
                {"", "menuwindow() A-F Down Enter", "menu:cmd(202)"},
                {"", "menuwindow() A-F Right Enter", "menu:cmd(211)"},
                {"", "menuwindow() A-F S", "menu:cmd(202)"},
                {"", "menuwindow() A-E P", "menu:cmd(212)"},
                {"", "menuwindow() A-F E Enter Esc Esc", "menu:cmd(201)"},
                {"", "menuwindow() F10 E Enter", "menu:cmd(211)"},
                {"", "menuwindow() A-F Esc Right Enter Enter", "menu:cmd(211)"},
                {"", "menuwindow() A-F Esc Esc Esc", ""},
                // The system menu stands between the bar's last item and its
                // first, with a pop-up open and in the bar alone.
                {"", "menuwindow() A-H Right Right Enter", "menu:cmd(201)"},
                {"", "menuwindow() A-F Left Left Enter", "menu:cmd(221)"},
                {"", "menuwindow() A-F Left Right Enter", "menu:cmd(201)"},
                {"", "menuwindow() A-H Right Left Enter", "menu:cmd(221)"},
                {"", "menuwindow() A-F Left Left Left Left Enter", "menu:cmd(201)"},
                {"", "menuwindow() F10 Left Left Down Enter", "menu:cmd(221)"},
                {"", "menuwindow() F10 Right Right Right Right Down Enter", "menu:cmd(201)"},
                {"", "menuwindow() F10 Right Right Right Right Right Down Enter", "menu:cmd(211)"},
                // On the system menu: Down and Enter open its pop-up, Escape
                // steps back to the bar, C is Close, and a bar item's letter
                // finds nothing there.
                {"", "menuwindow() F10 Left Down Esc Esc Esc", ""},
                {"", "menuwindow() F10 Left Enter Esc Esc Esc", ""},
                {"", "menuwindow() A-F Left Esc Right Enter Enter", "menu:cmd(201)"},
                {"", "menuwindow() A-F Left Esc Left Enter Enter", "menu:cmd(221)"},
                {"", "menuwindow() A-F Left C Esc Esc Esc", "menu:syscmd(0xf060)"},
                {"", "menuwindow() F10 Left H Enter Esc Esc", ""},
                {"", "menuwindow() F10 Left C Esc Esc Esc", ""},
                {"", "menuwindow() F10 Left Enter C Esc Esc Esc", "menu:syscmd(0xf060)"},
                // Alt with a bar item's letter while the menu is in use opens
                // that item's pop-up; with another letter the menu closes.
                {"", "menuwindow() A-F A-E Enter", "menu:cmd(211)"},
                {"", "menuwindow() A-F A-H Enter", "menu:cmd(221)"},
                {"", "menuwindow() A-F A-F Enter Esc Esc", "menu:cmd(201)"},
                {"", "menuwindow() F10 A-E Enter Esc Esc", "menu:cmd(211)"},
                {"", "menuwindow() A-F Left A-E Enter Esc Esc", "menu:cmd(211)"},
                {"", "menuwindow() F10 Left A-H Enter Esc Esc", "menu:cmd(221)"},
                {"", "menuwindow() A-E A-X Enter Esc Esc", ""},
                {"", "menuwindow() A-F Right A-X Down Enter Esc Esc", ""},
            }};
}

Table DialogEndTable() {
    // A dialog owned by a top-level window ("top", whose edit "child" has the
    // focus first): EndDialog enables the owner, even one disabled before
    // the dialog opened, moves the focus from the control to the dialog and
    // activates the owner, which takes the focus itself, all before it
    // returns.
    return {"dialog end",
            "CONFORM",
            RecordFocus | RecordFocusNames,
            nullptr,
            {
                {"ownerwindow() focus(child)", "inner() note() Esc note()",
                 "top:enable(0) child:kill(inner.101) inner.101:set(child) focus=inner.101 "
                 "inner:end top:enable(1) inner.101:kill(inner) inner:set(inner.101) "
                 "inner:kill(top) top:set(inner) inner:ended inner=2 focus=top"},
                {"ownerwindow() focus(child)", "inner() Enter note()",
                 "top:enable(0) child:kill(inner.101) inner.101:set(child) inner:end "
                 "top:enable(1) inner.101:kill(inner) inner:set(inner.101) inner:kill(top) "
                 "top:set(inner) inner:ended inner=1 focus=top"},
                {"ownerwindow() focus(top)", "inner() Esc note()",
                 "top:kill(0) top:enable(0) inner.101:set(0) inner:end top:enable(1) "
                 "inner.101:kill(inner) inner:set(inner.101) inner:kill(top) top:set(inner) "
                 "inner:ended inner=2 focus=top"},
                {"ownerwindow() focus(child)", "inner() Tab Esc note()",
                 "top:enable(0) child:kill(inner.101) inner.101:set(child) inner.101:kill(inner.1) "
                 "inner.1:set(inner.101) inner:end top:enable(1) inner.1:kill(inner) "
                 "inner:set(inner.1) inner:kill(top) top:set(inner) inner:ended inner=2 "
                 "focus=top"},
                {"ownerwindow() focus(child) enable(top,0)", "inner() Esc note()",
                 "child:kill(inner.101) inner.101:set(child) inner:end top:enable(1) "
                 "inner.101:kill(inner) inner:set(inner.101) inner:kill(top) top:set(inner) "
                 "inner:ended inner=2 focus=top"},
            }};
}

// A key that the dialog manager uses shows only its release, and that goes to wherever the focus
// is by then: Tab from 101 leaves just 102:up(Tab). Posted messages keep their place among the
// keys, so one posted between D-A and U-A arrives after the character and before the release.
Table KeyMessagesTable() {
    // Clicks are not recorded here, so A-C and Enter show their key messages without the cmd entry
    // that the same keys give in the dialog keys table.
    return {
        "key messages",
        "CONFORM",
        RecordKeys | RecordPosted,
        &FocusAndLog,
        {
            {"", "A", "focus=101 101:down(A) 101:char('a') 101:up(A)"},
            {"", "S-A",
             "focus=101 101:down(0x10) 101:down(A) 101:char('A') 101:up(A) 101:up(0x10)"},
            {"", "Left", "focus=101 101:down(Left) 101:up(Left)"},
            {"", "Space", "focus=101 101:down(Space) 101:char(0x20) 101:up(Space)"},
            {"", "A-Z",
             "focus=101 101:sysdown(0x12) 101:sysdown(Z) 101:syschar('z') 101:sysup(Z) "
             "101:up(0x12)"},
            {"", "Tab", "focus=102 102:up(Tab)"},
            {"", "Enter", "focus=101 101:up(Enter)"},
            {"", "Esc", "focus=101 101:up(Esc)"},
            {"focus(102)", "A", "focus=102 102:down(A) 102:char('a') 102:up(A)"},
            {"focus(104)", "A", "focus=104 104:down(A) 104:char('a') 104:up(A)"},
            {"focus(107)", "Space", "focus=107 107:down(Space) 107:char(0x20) 107:up(Space)"},
            {"", "post(101) A", "focus=101 101:user 101:down(A) 101:char('a') 101:up(A)"},
            {"", "A post(101)", "focus=101 101:down(A) 101:char('a') 101:up(A) 101:user"},
            {"", "D-A post(101) U-A", "focus=101 101:down(A) 101:char('a') 101:user 101:up(A)"},
            // With no focus the keys go to the dialog as system keys,
            // which move no focus; Alt with a mnemonic still works.
            {"enable(101,0)", "Tab", "focus=0 dlg:sysdown(Tab) dlg:syschar(0x9) dlg:sysup(Tab)"},
            {"focus(0)", "Tab", "focus=0 dlg:sysdown(Tab) dlg:syschar(0x9) dlg:sysup(Tab)"},
            {"enable(101,0)", "A", "focus=0 dlg:sysdown(A) dlg:syschar('a') dlg:sysup(A)"},
            {"enable(101,0)", "Enter",
             "focus=0 dlg:sysdown(Enter) dlg:syschar(0xd) dlg:sysup(Enter)"},
            {"enable(101,0)", "A-C",
             "focus=102 dlg:sysdown(0x12) dlg:sysdown(C) 102:sysup(C) 102:up(0x12)"},
        }};
}

}  // namespace conformance
