/*
 * Flattens the tables of rows into self-contained cases, parsing each row's script into steps.
 */
#include "conformance_tables.h"

namespace conformance {

std::vector<Case> CasesOf(const Table& table) {
    std::vector<Case> cases;
    for (const Row& row : table.rows) {
        Case played;
        // The row with setup "focus(1)" and actions "L" in "mnemonics" gets the label "mnemonics:
        // [focus(1)] L".
        played.label = std::string(table.name) + ": [" + row.setup + "] " + row.actions;
        played.dialog = table.dialog;
        played.steps = ParseSteps(row.setup);
        // Forgets what the setup recorded, so that expected covers the actions alone; it must stay
        // between the two.
        played.steps.push_back(ParseSteps("clear()").front());
        for (Step& step : ParseSteps(row.actions)) {
            played.steps.push_back(std::move(step));
        }
        played.observe = table.observe;
        played.expected = row.expected;
        // A std::string must not be assigned a null pointer; empty means that Wine agrees.
        played.wineExpected = row.wine != nullptr ? row.wine : "";
        played.record = table.record;
        cases.push_back(std::move(played));
    }
    return cases;
}

// Builds the tables afresh on each call.
std::vector<Table> AllTables() {
    return {EditKeysTable(),          EditTypingTable(),     EditSelectionTable(),
            EditNotificationsTable(), EditLengthTable(),     EditClipboardTable(),
            CheckBoxTable(),          DropDownListTable(),   DialogKeysTable(),
            MnemonicsTable(),         ArrivalTable(),        FocusTable(),
            MessageBoxFocusTable(),   MessageBoxKeysTable(), MenuKeysTable(),
            DialogEndTable(),         KeyMessagesTable(),    ShortFormsTable(),
            PlainTemplateTable()};
}

}  // namespace conformance
