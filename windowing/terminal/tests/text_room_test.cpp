#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "model.h"
#include "platform.h"
#include "renderer.h"

namespace terminal {
namespace {

using platform::LongParam;
using platform::MessageResult;
using platform::WindowHandle;
using platform::WordParam;

// Cells are four dialog units wide: the dialog's client area starts at
// column 6 (it stands at column 5), so x = 4 * (column - 6).
constexpr const char* script = R"(
ROOMDLG DIALOG 20, 16, 160, 80
STYLE 0x80C800C0
CAPTION "Room"
BEGIN
    CONTROL "Group", -1, "BUTTON", 0x50000007, 4, 4, 60, 40
    CONTROL "A check box in the group", 110, "BUTTON", 0x50010003, 8, 16, 40, 12
    CONTROL "Short", 111, "BUTTON", 0x50010003, 8, 28, 40, 12
    CONTROL "Lookup text:", 201, "STATIC", 0x50020000, 72, 8, 40, 8
    CONTROL "", 101, "EDIT", 0x50810000, 112, 8, 40, 12
    CONTROL "A label with nothing after it", 202, "STATIC", 0x50020000, 72, 24, 40, 8
    CONTROL "Up to the edge:", 203, "STATIC", 0x50020000, 72, 40, 40, 8
    CONTROL "", 102, "EDIT", 0x50810000, 136, 40, 16, 12
END
)";

MessageResult RoomDialog(WindowHandle, unsigned message, WordParam, LongParam) {
    return message == platform::WM_INITDIALOG ? 1 : 0;
}

// Loads the script, runs its dialog and makes the checks while it is open.
void CheckWhileOpen(const char* resourceScript, const char* dialog, std::function<void()> check) {
    model::Reset();
    std::string error;
    ASSERT_TRUE(model::LoadResourceScript(resourceScript, &error)) << error;
    model::ScriptedInput input;
    input.Check(std::move(check));
    model::SetInputSource(&input);
    platform::RunDialogFromTemplate(dialog, nullptr, &RoomDialog, 0);
    EXPECT_TRUE(input.Finished());
    model::Reset();
}

// A text takes the free cells to its right and stops one cell before the
// next thing on its row: a field, its group's frame, the dialog's frame.
TEST(RendererTest, GivesATextTheFreeCellsToItsRightUpToAGap) {
    CheckWhileOpen(script, "RoomDlg", [] {
        struct Row {
            int id;
            int room;
        };
        const Row rows[] = {
            // From column 8 to the group's right edge at column 21.
            {110, 12},
            {111, 12},
            // From column 24 to the field at column 34.
            {201, 9},
            // From column 24 to the dialog's frame at column 46.
            {202, 21},
            // The field at column 40.
            {203, 15},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.id);
            EXPECT_EQ(Renderer::TextRoom(model::FindControl(row.id)), row.room);
        }
    });
}

// A dialog whose texts do not fit at four dialog units to a column: the
// check box's text runs into its group's frame, the label into its field.
constexpr const char* crampedScript = R"(
CRAMPEDDLG DIALOG 20, 16, 220, 60
STYLE 0x80C800C0
CAPTION "Cramped"
BEGIN
    CONTROL "Group", -1, "BUTTON", 0x50000007, 4, 4, 82, 40
    CONTROL "Validate on &Tab", 110, "BUTTON", 0x50010003, 10, 17, 67, 12
    CONTROL "&String Lookup:", 201, "STATIC", 0x50020000, 92, 19, 48, 8
    CONTROL "", 101, "EDIT", 0x50810000, 136, 17, 20, 12
END
)";

// On a screen with room the dialog widens until its texts show whole, and
// no further; on the smallest screen it keeps four units to a column; it
// follows the screen as it changes, and stays on it. Where a wider scale
// does not fit, the dialog keeps four units to a column and gets only the
// columns its texts need, standing further left where its place is too far
// right; its group box still holds its check boxes.
TEST(RendererTest, WidensADialogUntilItsTextsShowWholeAsFarAsTheScreenHolds) {
    CheckWhileOpen(crampedScript, "CrampedDlg", [] {
        struct Row {
            int columns;
            int rows;
            bool whole;
        };
        const Row rows[] = {
            {62, 21, false}, {100, 29, true}, {52, 21, false}, {130, 39, true},
            {62, 21, false}, {63, 21, true},  {70, 21, true},  {62, 21, false},
            {76, 21, true},  {100, 29, true}, {63, 21, true},
        };
        const WindowHandle dialog = platform::GetParent(model::FindControl(110));
        const auto whole = [] {
            return Renderer::TextRoom(model::FindControl(110)) >= 4 + 15 &&
                   Renderer::TextRoom(model::FindControl(201)) >= 14;
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(std::to_string(row.columns) + " x " + std::to_string(row.rows));
            Renderer::ScaleDialogs(row.columns, row.rows);
            const model::Rect frame = model::StateOf(dialog)->rect;
            if (row.columns >= 62) {
                EXPECT_GE(frame.x, 0);
                EXPECT_LE(frame.x + frame.width, row.columns);
            }
            const model::Rect group = model::StateOf(model::ChildrenOf(dialog)[0])->rect;
            const model::Rect checkBox = model::StateOf(model::FindControl(110))->rect;
            EXPECT_GT(checkBox.x, group.x);
            EXPECT_LT(checkBox.x + checkBox.width, group.x + group.width);
            EXPECT_EQ(whole(), row.whole);
            const model::DialogMapping mapping = *model::DialogMappingOf(dialog);
            if (!row.whole) {
                EXPECT_EQ(mapping, model::DialogMapping{});
            } else if (mapping.columnsPer32Units > 8) {
                // One step narrower would cut a text.
                EXPECT_TRUE(mapping.extraColumnsAt.empty());
                model::SetDialogScale(dialog, mapping.columnsPer32Units - 1);
                EXPECT_FALSE(whole());
                model::SetDialogMapping(dialog, mapping);
            } else {
                // No wider scale that fits shows the texts whole, and each
                // extra column is needed.
                for (int scale = 9; scale <= 16; ++scale) {
                    const model::Rect wider = model::DialogLayoutAt(dialog, scale)[0];
                    if (wider.x + wider.width <= row.columns) {
                        model::SetDialogScale(dialog, scale);
                        EXPECT_FALSE(whole()) << scale;
                    }
                }
                EXPECT_EQ(frame.x, 5 - mapping.leftBy);
                for (std::size_t i = 0; i < mapping.extraColumnsAt.size(); ++i) {
                    model::DialogMapping fewer = mapping;
                    fewer.extraColumnsAt.erase(fewer.extraColumnsAt.begin() +
                                               static_cast<std::ptrdiff_t>(i));
                    model::SetDialogMapping(dialog, fewer);
                    EXPECT_FALSE(whole());
                }
                model::SetDialogMapping(dialog, mapping);
            }
        }
    });
}

}  // namespace
}  // namespace terminal
