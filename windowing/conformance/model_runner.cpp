// Plays the conformance tables on the in-process model: the user's inputs
// become the model's inputs, and the model's wait for input is the idle call.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "conformance_tables.h"
#include "model.h"

// Plays each table row against a reset model and compares what the player reports with the row's
// expected text. While a dialog runs, the model asks NextInput for input; that calls the player's
// Idle, and an action played there comes back through Deliver, which parks one model input in
// pending_ for NextInput to hand over. player_ is set only between DialogStarted and
// DialogFinished, so a request outside a dialog gets nothing. Prepare has to come before each
// Play, since it loads the resources and installs this input source.
extern const char* const ConformanceResourceScript;

namespace {

using conformance::CasePlayer;
using conformance::UserInput;

class ModelBackend : public conformance::Backend, public model::InputSource {
public:
    void Prepare() override {
        model::Reset();
        std::string error;
        ASSERT_TRUE(model::LoadResourceScript(ConformanceResourceScript, &error)) << error;
        model::SetInputSource(this);
    }

    void Deliver(const UserInput& input, CasePlayer& player) override {
        switch (input.kind) {
            case UserInput::Kind::Key: {
                model::Input key = model::KeyPress(input.key, input.shift, input.alt);
                key.stroke = input.stroke == UserInput::Stroke::Press ? model::Input::Stroke::Press
                             : input.stroke == UserInput::Stroke::Release
                                 ? model::Input::Stroke::Release
                                 : model::Input::Stroke::PressAndRelease;
                pending_ = key;
                break;
            }
            case UserInput::Kind::Character:
                pending_ = model::TypedCharacter(input.character);
                break;
            case UserInput::Kind::Click:
                if (input.entry > 0) {
                    // The open list's entries take one row each below the box.
                    const platform::WindowHandle list = player.Item(input.control);
                    // Row 0 is the box itself, so the entry number, counted from 1, serves as the
                    // row unchanged: entry 3 is clicked at row 3, which the combo box model turns
                    // into index 2.
                    pending_ =
                        model::ClickOn(list, model::StateOf(list)->rect.width / 2, input.entry);
                } else {
                    pending_ = model::ClickOn(player.Item(input.control));
                }
                break;
        }
    }

    void DialogStarted(CasePlayer& player) override { player_ = &player; }
    void DialogFinished(CasePlayer&) override { player_ = nullptr; }

    std::optional<model::Input> NextInput() override {
        if (player_ == nullptr) {
            return std::nullopt;
        }
        // Cleared first, or an Idle that delivers nothing would hand the previous input over
        // again.
        pending_.reset();
        const bool more = player_->Idle();
        if (pending_) {
            return pending_;
        }
        // The player has more to come but delivered nothing this time; an empty input says so,
        // while nullopt is kept for the end.
        if (more) {
            return model::NoInput();
        }
        return std::nullopt;
    }

private:
    CasePlayer* player_ = nullptr;
    std::optional<model::Input> pending_;
};

}  // namespace

namespace conformance {
void PrintTo(const Table& table, std::ostream* out) {
    *out << table.name;
}
}  // namespace conformance

namespace {

class ConformanceTable : public ::testing::TestWithParam<conformance::Table> {};

TEST_P(ConformanceTable, EveryRowAsOnWin32) {
    const conformance::Table& table = GetParam();
    ModelBackend backend;
    for (const conformance::Case& played : conformance::CasesOf(table)) {
        SCOPED_TRACE(played.label);
        backend.Prepare();
        CasePlayer player(played, backend);
        EXPECT_EQ(player.Play(), played.expected);
    }
    model::Reset();
}

std::string TableName(const ::testing::TestParamInfo<conformance::Table>& info) {
    std::string name;
    for (const char* c = info.param.name; *c != '\0'; ++c) {
        // Test names may hold only letters, digits and underscores, so "short forms" becomes
        // short_forms; digits are replaced as well.
        name += (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ? *c : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Model, ConformanceTable, ::testing::ValuesIn(conformance::AllTables()),
                         TableName);

}  // namespace
