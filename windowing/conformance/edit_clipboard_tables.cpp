// The single-line edit's clipboard and undo, reached as a user reaches them:
// Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+Z typed give the characters 0x03, 0x18,
// 0x16 and 0x1A. Each case fills the clipboard itself, since the platform's
// clipboard outlives a case.

#include "conformance_tables.h"

namespace conformance {

namespace {

std::string EditObservation(CasePlayer& player) {
    return EditState(player, 101);
}

}  // namespace

Table EditClipboardTable() {
    constexpr const char* bcSelected = "settext(101,abcdef) setsel(101,1,3)";
    constexpr const char* atEnd = "settext(101,ab) setsel(101,2,2)";
    return {"edit clipboard",
            "CONFORM",
            0,
            &EditObservation,
            {
                // Copy, cut and paste.
                {bcSelected, "#03", "abcdef|1,3"},
                {bcSelected, "#03 End #16", "abcdefbc|8,8"},
                {bcSelected, "#18", "adef|1,1"},
                {bcSelected, "#18 End #16", "adefbc|6,6"},
                {bcSelected, "#03 S-Home #16", "bcbcdef|2,2"},
                // With nothing selected copy and cut leave the clipboard.
                {bcSelected, "#03 Right #03 #18 End #16", "abcdefbc|8,8"},
                // A single line takes a paste up to its first line end; a lone CR
                // is pasted as text.
                {"settext(101,ab\\r\\ncd) setsel(101,0,6)",
                 "#03 settext(101,xy) setsel(101,2,2) #16", "xyab|4,4"},
                {"settext(101,ab\\ncd) setsel(101,0,5)", "#03 settext(101,xy) setsel(101,2,2) #16",
                 "xyab|4,4"},
                {"settext(101,a\\rb) setsel(101,0,3)", "#03 settext(101,xy) setsel(101,2,2) #16",
                 "xya<0d>b|5,5"},
                // The limit keeps what fits of a paste.
                {"limit(101,7) settext(101,abcdef) setsel(101,1,3)", "#03 End #16", "abcdefb|7,7"},
                {"limit(101,6) settext(101,abcdef) setsel(101,1,3)", "#03 End #16", "abcdef|6,6"},
                // Undo takes back the last change; a second one redoes it.
                {atEnd, "'c 'd #1A", "ab|2,2"},
                {atEnd, "'c 'd #1A #1A", "abcd|2,4"},
                {atEnd, "'c Home 'x #1A", "abc|0,0"},
                {bcSelected, "#18 #1A", "abcdef|1,3"},
                {bcSelected, "#03 End #16 #1A", "abcdef|6,6"},
                {"settext(101,abc) setsel(101,3,3)", "Back #1A", "abc|2,3"},
                {"settext(101,abc) setsel(101,0,0)", "Del #1A", "abc|0,1"},
                // Changes that adjoin the last one are part of it.
                {"settext(101,abc) setsel(101,3,3)", "Back Back #1A", "abc|1,3"},
                {"settext(101,abc) setsel(101,0,0)", "Del Del #1A", "abc|0,2"},
                {atEnd, "'x 'y Back #1A", "abxy|3,4"},
                {atEnd, "Back 'x #1A", "ab|1,2"},
                {atEnd, "'c 'd Left Left 'x #1A", "ab|2,2"},
                {"settext(101,ab) setsel(101,0,1)", "#03 End 'c #16 #1A", "ab|2,2"},
                {atEnd, "'c 'd #1A 'x #1A", "abcd|2,4"},
                // A new text empties the undo buffer.
                {atEnd, "'c settext(101,xy) #1A", "xy|2,2"},
            }};
}

}  // namespace conformance
