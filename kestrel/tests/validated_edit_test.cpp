// The validated edit field driven through the model like a user: typing,
// caret keys, Tab, clicks elsewhere, OK and Cancel in a small dialog with two
// fields.

#include "validated_edit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "deferred_field_error.h"
#include "model.h"

namespace {

using platform::IDCANCEL;
using platform::IDOK;

constexpr const char* FieldsScript = R"(
FIELDS DIALOG 0, 0, 200, 100
STYLE 0x80C800C0
CAPTION "Fields"
BEGIN
  CONTROL "", 101, "EDIT", 0x50810000, 10, 10, 60, 12
  CONTROL "", 102, "EDIT", 0x50810000, 10, 30, 60, 12
  CONTROL "OK", 1, "BUTTON", 0x50010000, 10, 60, 40, 14
  CONTROL "Cancel", 2, "BUTTON", 0x50010000, 60, 60, 40, 14
END
)";

// What the test validators did, across all of them.
struct Counts {
    int destroyed = 0;
    int errorsShown = 0;
};
Counts counts;

// Counts its destructions and errors; its error box names the validator.
class CountingValidator : public Validator {
public:
    explicit CountingValidator(const char* name) : name_(name) {}
    ~CountingValidator() override { ++counts.destroyed; }
    void ShowError() override {
        ++counts.errorsShown;
        ShowValidatorMessage(name_);
    }

private:
    const char* name_;
};

// Refuses any text with an 'x' in it, and the empty text when complete.
class RefusingValidator : public CountingValidator {
public:
    RefusingValidator() : CountingValidator("refused") {}
    bool CheckPartial(ShortString& text, bool) override {
        return text.View().find('x') == std::string_view::npos;
    }
    bool CheckComplete(const ShortString& text) override {
        ShortString copy = text;
        return !text.Empty() && CheckPartial(copy, false);
    }
};

// Writes every '+' out as "plus", lengthening the text.
class AmendingValidator : public CountingValidator {
public:
    AmendingValidator() : CountingValidator("amended") {}
    bool CheckPartial(ShortString& text, bool) override {
        std::string amended;
        for (char c : text.View()) {
            amended += c == '+' ? std::string("plus") : std::string(1, c);
        }
        text = ShortString(amended);
        return true;
    }
};

// Like RefusingValidator, but amends and refuses only at the end of the text.
class EndCheckedValidator : public RefusingValidator {
public:
    EndCheckedValidator() { options = ValidatorOption::CheckAtEnd; }
};

// Handles the transfer itself only in one direction; answers 0 otherwise.
class TransferringValidator : public CountingValidator {
public:
    TransferringValidator() : CountingValidator("transfer") {}
    std::uint16_t TransferValue(ShortString& text, void* buffer,
                                TransferDirection direction) override {
        if (direction != TransferDirection::BufferToText) {
            return 0;
        }
        text = ShortString(std::string("from ") + static_cast<const char*>(buffer));
        return 7;
    }
};

class FieldsDialog : public DialogWindow {
public:
    explicit FieldsDialog(std::function<void(FieldsDialog&)> setUp)
        : DialogWindow(nullptr, "Fields"), setUp_(std::move(setUp)) {
        first = AddChild<ValidatedEdit>(101, std::uint16_t{20});
        second = AddChild<ValidatedEdit>(102, std::uint16_t{20});
    }
    void SetUp() override {
        DialogWindow::SetUp();
        setUp_(*this);
    }

    // Moves the focus to the second field and ends the dialog, both while
    // handling one message: an error that the first field defers on losing
    // the focus is still queued when the dialog ends.
    static constexpr unsigned MoveOnAndEnd = platform::WM_USER + 1;
    platform::MessageResult HandleMessage(unsigned message, platform::WordParam word,
                                          platform::LongParam value) override {
        if (message == MoveOnAndEnd) {
            platform::SetFocus(second->Handle());
            EXPECT_FALSE(focusCheckArmed);
            EndWith(2);
            return 0;
        }
        return DialogWindow::HandleMessage(message, word, value);
    }

    ValidatedEdit* first;
    ValidatedEdit* second;

private:
    std::function<void(FieldsDialog&)> setUp_;
};

platform::WindowHandle Field(int id) {
    return model::FindControl(id);
}

std::string TextOf(int id) {
    return model::StateOf(Field(id))->text;
}

std::pair<unsigned, unsigned> SelectionOf(int id) {
    const auto state = model::StateOf(Field(id));
    return {state->selectionStart, state->selectionEnd};
}

int FocusId() {
    return platform::GetDlgCtrlID(platform::GetFocus());
}

// The user's part of a test: inputs and checks in order. Each input is made
// when the program asks for it, so that a click can name a control of the
// dialog that is open by then; each check runs at that moment too.
class Script : public model::InputSource {
public:
    Script& Then(model::Input input) {
        steps_.push_back([input] { return std::optional<model::Input>(input); });
        return *this;
    }
    Script& Type(std::string_view characters) {
        for (unsigned char c : characters) {
            Then(model::TypedCharacter(c));
        }
        return *this;
    }
    Script& Click(int id) {
        steps_.push_back([id] { return std::optional<model::Input>(model::ClickOn(Field(id))); });
        return *this;
    }
    Script& Check(std::function<void()> check) {
        steps_.push_back([check] {
            check();
            return std::optional<model::Input>();
        });
        return *this;
    }
    std::optional<model::Input> NextInput() override {
        while (next_ < steps_.size()) {
            if (auto input = steps_[next_++]()) {
                return input;
            }
        }
        return std::nullopt;
    }
    bool Finished() const { return next_ == steps_.size(); }

private:
    std::vector<std::function<std::optional<model::Input>()>> steps_;
    std::size_t next_ = 0;
};

class ValidatedEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        model::Reset();
        ASSERT_TRUE(model::LoadResourceScript(FieldsScript));
        counts = {};
        focusCheckArmed = true;
    }

    // Runs the dialog with the input; the script must end the dialog.
    int Run(Script& input, std::function<void(FieldsDialog&)> setUp) {
        model::SetInputSource(&input);
        auto* dialog = new FieldsDialog(std::move(setUp));
        const int result = dialog->RunModal();
        delete dialog;
        EXPECT_TRUE(input.Finished());
        EXPECT_FALSE(model::InputRanOut());
        return result;
    }

    static void Attach(EditControl* field, Validator* validator) {
        field->AttachValidator(std::unique_ptr<Validator>(validator));
    }

    static std::size_t Boxes() { return model::MessageBoxes().size(); }
};

TEST_F(ValidatedEditTest, AmendedTextIsWrittenBackAndTheCaretFollowsAtTheEnd) {
    struct Row {
        const char* typedFirst;
        int caretMovesLeft;
        const char* text;
        unsigned caret;
    };
    const Row rows[] = {
        {"1", 0, "1plus", 5},      // at the end the caret follows the new end
        {"12", 1, "1plus2", 6},    // a caret that lands on the old end follows too
        {"123", 2, "1plus23", 2},  // a caret before the old end stays
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typedFirst);
        SetUp();
        Script input;
        input.Type(row.typedFirst);
        for (int i = 0; i < row.caretMovesLeft; ++i) {
            input.Then(model::KeyPress(platform::VK_LEFT));
        }
        input.Type("+").Check([&] {
            EXPECT_EQ(TextOf(101), row.text);
            EXPECT_EQ(SelectionOf(101), std::make_pair(row.caret, row.caret));
        });
        input.Then(model::KeyPress(platform::VK_ESCAPE));
        Run(input, [](FieldsDialog& d) { Attach(d.first, new AmendingValidator); });
    }
}

TEST_F(ValidatedEditTest, RefusedCharacterRestoresTheTextSilentlyWithTheCaretOfTheInsertion) {
    Script input;
    input.Type("12x")
        .Check([] {
            EXPECT_EQ(TextOf(101), "12");
            EXPECT_EQ(SelectionOf(101), std::make_pair(2u, 2u));
        })
        .Then(model::KeyPress(platform::VK_LEFT))
        .Type("x")
        .Check([] {
            // The insertion put the caret after the x, behind the 2 of the
            // restored text.
            EXPECT_EQ(TextOf(101), "12");
            EXPECT_EQ(SelectionOf(101), std::make_pair(2u, 2u));
            EXPECT_EQ(Boxes(), 0u);
        })
        .Then(model::KeyPress(platform::VK_ESCAPE));
    Run(input, [](FieldsDialog& d) { Attach(d.first, new RefusingValidator); });
}

TEST_F(ValidatedEditTest, BackspaceIsNeverChecked) {
    Script input;
    input.Type("1")
        .Then(model::KeyPress(platform::VK_BACK))
        .Check([] { EXPECT_EQ(TextOf(101), ""); })
        .Then(model::KeyPress(platform::VK_ESCAPE));
    Run(input, [](FieldsDialog& d) { Attach(d.first, new RefusingValidator); });
    EXPECT_EQ(counts.errorsShown, 0);
}

TEST_F(ValidatedEditTest, EndOfTextModeChecksOnlyWhenTheCaretReachesTheEnd) {
    Script input;
    input.Type("12")
        .Then(model::KeyPress(platform::VK_LEFT))
        .Type("x")
        .Check([] {
            EXPECT_EQ(TextOf(101), "1x2");  // typed in the middle: not checked
            EXPECT_EQ(Boxes(), 0u);
        })
        .Then(model::KeyPress(platform::VK_END))
        .Check([] {
            ASSERT_EQ(Boxes(), 1u);
            EXPECT_EQ(model::MessageBoxes()[0].text, "refused");
        })
        .Then(model::AnswerBox(IDOK))
        .Check([] {
            EXPECT_EQ(TextOf(101), "1x2");  // shown, but not undone
            EXPECT_EQ(FocusId(), 101);
        })
        .Type("x")
        .Check([] {
            // Typing at the end of the text is checked and refused as usual.
            EXPECT_EQ(TextOf(101), "1x2");
            EXPECT_EQ(Boxes(), 1u);
        })
        .Then(model::KeyPress(platform::VK_ESCAPE));
    Run(input, [](FieldsDialog& d) { Attach(d.first, new EndCheckedValidator); });
}

TEST_F(ValidatedEditTest, TabWithRefusedTextShowsOneBoxAndKeepsTheFocus) {
    Script input;
    input.Then(model::KeyPress(platform::VK_TAB))
        .Check([] {
            ASSERT_EQ(Boxes(), 1u);
            EXPECT_EQ(model::MessageBoxes()[0].caption, "Validator");
            EXPECT_EQ(model::MessageBoxes()[0].style, 0x0030u);
            EXPECT_EQ(model::MessageBoxes()[0].owner, nullptr);
        })
        .Then(model::AnswerBox(IDOK))
        .Check([] {
            EXPECT_EQ(FocusId(), 101);
            EXPECT_EQ(Boxes(), 1u);
        })
        .Type("7")
        .Then(model::KeyPress(platform::VK_TAB))
        .Check([] {
            EXPECT_EQ(FocusId(), 102);
            EXPECT_EQ(Boxes(), 1u);
        })
        .Then(model::KeyPress(platform::VK_ESCAPE));
    Run(input, [](FieldsDialog& d) { Attach(d.first, new RefusingValidator); });
    EXPECT_EQ(counts.errorsShown, 1);
}

TEST_F(ValidatedEditTest, SwitchedOffTabAndFocusLossAreNotChecked) {
    Script input;
    input.Then(model::KeyPress(platform::VK_TAB))
        .Check([] { EXPECT_EQ(FocusId(), 102); })
        .Click(101)
        .Click(102)
        .Check([] {
            EXPECT_EQ(FocusId(), 102);
            EXPECT_EQ(Boxes(), 0u);
        })
        .Click(101)
        .Type("x")  // typing is still checked
        .Check([] { EXPECT_EQ(TextOf(101), ""); })
        .Then(model::KeyPress(platform::VK_ESCAPE));
    Run(input, [](FieldsDialog& d) {
        Attach(d.first, new RefusingValidator);
        d.first->SetValidateOnTab(false);
    });
    EXPECT_EQ(counts.errorsShown, 0);
}

TEST_F(ValidatedEditTest, FocusLossErrorIsDeferredUntilTheFocusIsBack) {
    Script input;
    input.Click(102)
        .Check([] {
            // The focus went to the other field and came back; the box opened
            // with the focus in the refused field, and the other field, which
            // refuses too, was not checked when it lost the focus.
            ASSERT_EQ(Boxes(), 1u);
            EXPECT_EQ(model::MessageBoxes()[0].text, "refused");
            EXPECT_EQ(model::MessageBoxes()[0].focusBefore, Field(101));
        })
        .Then(model::AnswerBox(IDOK))
        .Check([] {
            EXPECT_EQ(FocusId(), 101);
            EXPECT_TRUE(focusCheckArmed);
        })
        .Then(model::KeyPress(platform::VK_ESCAPE));
    Run(input, [](FieldsDialog& d) {
        Attach(d.first, new RefusingValidator);
        Attach(d.second, new RefusingValidator);
    });
    EXPECT_EQ(counts.errorsShown, 1);
}

TEST_F(ValidatedEditTest, OkChecksTheFirstRefusedFieldOnlyAndCancelChecksNothing) {
    Script input;
    input.Click(102)
        .Then(model::AnswerBox(IDOK))
        .Click(IDOK)
        .Check([] {
            // No focus-loss check on the way to OK; the close query asked
            // the first field, which showed its error and then took the focus.
            ASSERT_EQ(Boxes(), 2u);
            EXPECT_EQ(model::MessageBoxes()[1].focusBefore, model::FindControl(IDOK));
        })
        .Then(model::AnswerBox(IDOK))
        .Check([] { EXPECT_EQ(FocusId(), 101); })
        .Click(IDCANCEL);
    const int result = Run(input, [](FieldsDialog& d) {
        Attach(d.first, new RefusingValidator);
        Attach(d.second, new RefusingValidator);
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(counts.errorsShown, 2);
}

TEST_F(ValidatedEditTest, OkClosesWhenTheRefusingFieldIsDisabled) {
    Script input;
    input.Then(model::KeyPress(platform::VK_RETURN));
    const int result = Run(input, [](FieldsDialog& d) {
        Attach(d.second, new RefusingValidator);
        platform::EnableWindow(d.second->Handle(), false);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Boxes(), 0u);
}

TEST_F(ValidatedEditTest, FocusGoingOutsideTheProgramIsNotChecked) {
    Script input;
    input.Check([] { platform::SetFocus(nullptr); })
        .Check([] {
            EXPECT_EQ(Boxes(), 0u);
            EXPECT_TRUE(focusCheckArmed);
            platform::SetFocus(Field(101));
        })
        .Then(model::KeyPress(platform::VK_ESCAPE));
    Run(input, [](FieldsDialog& d) { Attach(d.first, new RefusingValidator); });
}

TEST_F(ValidatedEditTest, DialogEndingWithAFieldErrorQueuedKeepsLaterFocusChecks) {
    Script first;
    first
        .Check([] {
            platform::PostWindowMessage(platform::GetParent(Field(101)),
                                        FieldsDialog::MoveOnAndEnd);
        })
        .Then(model::KeyPress(platform::VK_SHIFT));
    model::SetInputSource(&first);
    auto* dialog =
        new FieldsDialog([](FieldsDialog& d) { Attach(d.first, new RefusingValidator); });
    EXPECT_EQ(dialog->RunModal(), 2);
    delete dialog;
    EXPECT_EQ(Boxes(), 0u);
    EXPECT_TRUE(focusCheckArmed);

    Script second;
    second.Click(102)
        .Check([] { EXPECT_EQ(Boxes(), 1u); })
        .Then(model::AnswerBox(IDOK))
        .Then(model::KeyPress(platform::VK_ESCAPE));
    Run(second, [](FieldsDialog& d) { Attach(d.first, new RefusingValidator); });
}

TEST_F(ValidatedEditTest, ValidatorIsDestroyedOnceOnReplaceOnNoneAndWithTheField) {
    Script input;
    input.Check([] { EXPECT_EQ(counts.destroyed, 2); }).Then(model::KeyPress(platform::VK_ESCAPE));
    Run(input, [](FieldsDialog& d) {
        Attach(d.first, new RefusingValidator);
        Attach(d.first, new RefusingValidator);
        EXPECT_EQ(counts.destroyed, 1);
        d.first->AttachValidator(nullptr);
        EXPECT_EQ(counts.destroyed, 2);
        d.first->AttachValidator(nullptr);
        EXPECT_EQ(counts.destroyed, 2);
        Attach(d.second, new RefusingValidator);
    });
    EXPECT_EQ(counts.destroyed, 3);  // the second field's, with the dialog
}

TEST_F(ValidatedEditTest, FieldWithoutValidatorPassesEveryCheck) {
    Script input;
    input.Type("anything x").Then(model::KeyPress(platform::VK_TAB)).Check([] {
        EXPECT_EQ(TextOf(101), "anything x");
        EXPECT_EQ(FocusId(), 102);
    });
    input.Then(model::KeyPress(platform::VK_RETURN));
    EXPECT_EQ(Run(input, [](FieldsDialog&) {}), 1);
}

TEST_F(ValidatedEditTest, ExchangeFallsBackToPlainTextWhenTheTransferAnswersZero) {
    Script input;
    input.Type("typed").Check([] {
        auto* field = static_cast<EditControl*>(WindowObject::FromHandle(Field(101)));
        char buffer[32] = {};
        EXPECT_EQ(field->ExchangeData(buffer, ExchangeDirection::ControlToBuffer), 20u);
        EXPECT_STREQ(buffer, "typed");
        EXPECT_EQ(field->ExchangeData(buffer, ExchangeDirection::SizeOnly), 20u);

        std::strcpy(buffer, "buffer");
        EXPECT_EQ(field->ExchangeData(buffer, ExchangeDirection::BufferToControl), 7u);
        EXPECT_EQ(TextOf(101), "from buffer");
    });
    input.Then(model::KeyPress(platform::VK_ESCAPE));
    Run(input, [](FieldsDialog& d) { Attach(d.first, new TransferringValidator); });
}

// Refuses what RefusingValidator refuses, counting its errors without a box.
class QuietRefusingValidator : public RefusingValidator {
public:
    void ShowError() override { ++counts.errorsShown; }
};

TEST_F(ValidatedEditTest, KeyAfterADialogCodeQuerySeesTheTextAndValidatorOfItsOwnMoment) {
    // The dialog manager's query reads and checks the text just before it
    // hands the field the key; whatever reaches the field in between counts.
    enum class Between { Nothing, TextSet, ValidatorReplaced };
    struct Row {
        const char* name;
        unsigned key;  // typed, or Tab pressed
        Between between;
        const char* text;
        int errors;
    };
    const Row rows[] = {
        {"typed, nothing between", 'x', Between::Nothing, "12", 0},
        {"typed, text set between", 'x', Between::TextSet, "34", 0},
        {"Tab, nothing between", platform::VK_TAB, Between::Nothing, "", 1},
        {"Tab, text set between", platform::VK_TAB, Between::TextSet, "34", 0},
        {"Tab, validator replaced between", platform::VK_TAB, Between::ValidatorReplaced, "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        Script input;
        input.Type(row.key == 'x' ? "12" : "").Check([&] {
            const platform::WindowHandle field = Field(101);
            const platform::Message key{
                field, row.key == 'x' ? platform::WM_CHAR : platform::WM_KEYDOWN, row.key, 0};
            platform::SendWindowMessage(field, platform::WM_GETDLGCODE, row.key,
                                        reinterpret_cast<platform::LongParam>(&key));
            if (row.between == Between::TextSet) {
                platform::WriteWindowText(field, "34");
                platform::SendWindowMessage(field, platform::EM_SETSEL, 0,
                                            platform::MakeSelection(2, 2));
            } else if (row.between == Between::ValidatorReplaced) {
                auto* edit = static_cast<EditControl*>(WindowObject::FromHandle(field));
                edit->AttachValidator(std::make_unique<AmendingValidator>());  // accepts all
            }
            platform::SendWindowMessage(field, key.message, key.word);
            EXPECT_EQ(TextOf(101), row.text);
            EXPECT_EQ(counts.errorsShown, row.errors);
        });
        input.Then(model::KeyPress(platform::VK_ESCAPE));
        Run(input, [](FieldsDialog& d) { Attach(d.first, new QuietRefusingValidator); });
    }
}

TEST_F(ValidatedEditTest, FieldLimitsTypingToItsBufferSize) {
    Script input;
    input.Type("12345678901234567890xyz").Check([] {
        EXPECT_EQ(TextOf(101), "1234567890123456789");
    });
    input.Then(model::KeyPress(platform::VK_ESCAPE));
    Run(input, [](FieldsDialog&) {});
}

}  // namespace
