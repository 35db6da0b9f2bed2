#pragma once

// The conformance tables: for each part of the platform, the starting state,
// the action and what is then seen, one row per case. The expected values
// are those of the real platform.

#include <functional>
#include <string>
#include <vector>

#include "conformance_case.h"

namespace conformance {

struct Row {
    const char* setup;    // steps that make the starting state (see ParseSteps)
    const char* actions;  // the user's inputs and the program's calls
    const char* expected;
    // What Wine shows instead, where it departs from the documented Win32
    // behaviour that expected follows; none where they agree.
    const char* wine = nullptr;
};

struct Table {
    const char* name;
    const char* dialog;
    unsigned record = 0;  // Record bits
    std::function<std::string(CasePlayer&)> observe;
    std::vector<Row> rows;
};

// The cases of a table: each row's setup, then "clear()", then its actions.
std::vector<Case> CasesOf(const Table& table);

Table EditKeysTable();
Table EditTypingTable();
Table EditSelectionTable();
Table EditNotificationsTable();
Table EditLengthTable();
Table EditClipboardTable();
Table CheckBoxTable();
Table DropDownListTable();
Table DialogKeysTable();
Table MnemonicsTable();
Table ArrivalTable();
Table FocusTable();
Table MessageBoxFocusTable();
Table MessageBoxKeysTable();
Table MenuKeysTable();
Table DialogEndTable();
Table KeyMessagesTable();
Table ShortFormsTable();
Table PlainTemplateTable();

// Every table above, in that order.
std::vector<Table> AllTables();

}  // namespace conformance
