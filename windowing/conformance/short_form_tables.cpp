// The dialog written with the short forms of the control statements: the
// tab stops, groups and default push button that their styles give.

#include "conformance_tables.h"

namespace conformance {

namespace {

std::string FocusAndClicks(CasePlayer& player) {
    const std::string log = player.Log();
    const auto check = platform::SendWindowMessage(player.Item(102), platform::BM_GETCHECK);
    return "focus=" + FocusName(player) + " check=" + std::to_string(check) +
           (log.empty() ? "" : " " + log);
}

}  // namespace

Table ShortFormsTable() {
    return {"short forms",
            "SHORTFORMS",
            RecordClicks,
            &FocusAndClicks,
            {
                // The edit's, the check box's and the push buttons' tab stops;
                // none on the label, the group box, the push button written
                // with NOT WS_TABSTOP and the list written with a style.
                {"", "", "focus=101 check=0"},
                {"", "Tab", "focus=102 check=0"},
                {"", "Tab Tab", "focus=1 check=0"},
                {"", "Tab Tab Tab", "focus=2 check=0"},
                {"", "S-Tab", "focus=2 check=0"},
                {"", "S-Tab S-Tab S-Tab", "focus=102 check=0"},
                // DEFPUSHBUTTON is the default push button.
                {"", "Enter", "focus=101 check=0 cmd(1,0)"},
                {"", "Tab Space", "focus=102 check=1 cmd(102,0)"},
                // Mnemonics reach the controls without tab stops.
                {"", "A-S", "focus=103 check=0 cmd(103,0)"},
                {"", "A-N", "focus=101 check=0"},
                {"", "A-C", "focus=102 check=1 cmd(102,0)"},
            }};
}

}  // namespace conformance
