// Runs one scenario file against kestrel, started from its entry, with the
// model platform as its windowing system.
//
// A scenario is a list of lines, each an input step (what a user does) or an
// expected observation; "#" starts a comment. Steps run in order: an input
// step is handed to the program when it next waits for input, and an
// observation is checked at that moment, after everything before it has been
// handled. The form names only what a user sees (control ids, texts, keys),
// so the same files can drive another backend.
//
//   choose File > Test             a menu command, by the items' texts
//   click 104 | click "OK"         a click on a control, by id or text
//   type 12  | type "12:30 p"      characters typed
//   press Tab | press Shift+Tab    a key: Tab Enter Escape Space Backspace
//                                  Delete Home End Left Right Up Down F4 F10,
//                                  with Shift+ or Alt+, or Alt+letter
//   pick "Lower" in 112            an entry of a drop-down list, by mouse
//   answer Yes|No|OK|Cancel        a button of the open message box
//   close                          the system menu's Close of the active window
//   memory runs low                the next memory request fails once
//   dialogs cannot be made         the platform fails to create dialogs
//
//   expect text 104 "12:"          a field's text
//   expect selection 104 3 3       a field's selection, start and end
//   expect focus 104 | expect focus none
//   expect box "text" caption "Validator" style 0x0030
//                                  the next message box, in order of opening
//   expect no box                  no message box beyond those expected
//   expect checked 110 | expect unchecked 110
//   expect enabled 111 | expect disabled 111
//   expect selected 112 "Upper" | expect selected 112 none
//   expect entries 112 "Upper" "Lower" "Mixed"
//   expect dialog "caption" | expect no dialog
//   expect result 2                the result of the last dialog run
//   expect exit 0                  the program's exit status (last line)
//
// The runner exits with 0 when every observation held and the program
// ended with the scenario, 1 otherwise, naming each failed line.

#include <cstdlib>
#include <deque>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model.h"
#include "resource_script.h"
#include "scenario_script.h"
#include "validator_test_app.h"

namespace {

using platform::WindowHandle;
using scenario::Line;
using scenario::Quoted;
using scenario::WithoutMnemonic;

// The scenario as the program's input source: it hands out the input steps
// and checks the observations while the program waits.
class Scenario : public model::InputSource {
public:
    Scenario(std::string fileName, std::vector<Line> lines)
        : lines_(std::move(lines)), verdict_(std::move(fileName), lines_) {}

    std::optional<model::Input> NextInput() override {
        while (pending_.empty()) {
            if (next_ == lines_.size() || scenario::IsExitExpectation(lines_[next_])) {
                return std::nullopt;
            }
            const Line& line = lines_[next_++];
            Perform(line);
        }
        model::Input input = pending_.front();
        pending_.pop_front();
        return input;
    }

    // Checks the end of the program against the rest of the scenario and
    // answers the runner's exit status.
    int Finish(int exitStatus) { return verdict_.Finish(next_, exitStatus, model::InputRanOut()); }

private:
    void Fail(int lineNumber, const std::string& what) { verdict_.Fail(lineNumber, what); }

    void Perform(const Line& line) {
        const std::vector<std::string>& w = line.words;
        const std::string& verb = w[0];
        if (verb == "expect") {
            Expect(line);
        } else if (verb == "choose") {
            Choose(line);
        } else if (verb == "click" && w.size() == 2) {
            if (const WindowHandle control = Control(line, w[1])) {
                pending_.push_back(model::ClickOn(control));
            }
        } else if (verb == "type" && w.size() == 2) {
            for (unsigned char c : w[1]) {
                pending_.push_back(model::TypedCharacter(c));
            }
        } else if (verb == "press" && w.size() == 2) {
            Press(line, w[1]);
        } else if (verb == "pick" && w.size() == 4 && w[2] == "in") {
            Pick(line, w[1], w[3]);
        } else if (verb == "answer" && w.size() == 2) {
            Answer(line, w[1]);
        } else if (verb == "close" && w.size() == 1) {
            pending_.push_back(model::CloseActiveWindow());
        } else if (line.text == "memory runs low") {
            model::FailNextAllocations(1);
        } else if (line.text == "dialogs cannot be made") {
            model::FailDialogCreation(true);
        } else {
            Fail(line.number, "unknown step");
        }
    }

    void Choose(const Line& line) {
        // "choose File > Test": the items' texts without their mnemonic marks.
        const std::vector<std::string> path = scenario::MenuPath(line);
        const WindowHandle window = model::ActiveWindow();
        std::vector<model::MenuItemState> items = model::MenuOf(window);
        for (std::size_t level = 0; level < path.size(); ++level) {
            const model::MenuItemState* found = nullptr;
            for (const auto& item : items) {
                if (WithoutMnemonic(item.text) == path[level]) {
                    found = &item;
                }
            }
            if (found == nullptr) {
                Fail(line.number, "no menu item " + Quoted(path[level]));
                return;
            }
            if (level + 1 == path.size()) {
                pending_.push_back(model::ChooseMenu(found->command));
                return;
            }
            items = std::vector<model::MenuItemState>(found->items);
        }
    }

    void Press(const Line& line, const std::string& name) {
        if (const auto key = scenario::ParseKey(name)) {
            pending_.push_back(model::KeyPress(key->code, key->shift, key->alt));
        } else {
            Fail(line.number, "unknown key " + Quoted(name));
        }
    }

    void Pick(const Line& line, const std::string& entry, const std::string& target) {
        const WindowHandle list = Control(line, target);
        if (list == nullptr) {
            return;
        }
        const auto state = model::StateOf(list);
        for (std::size_t index = 0; index < state->entries.size(); ++index) {
            if (state->entries[index] == entry) {
                // Open the list, then click the entry's row below the box.
                pending_.push_back(model::ClickOn(list, 1, 0));
                pending_.push_back(model::ClickOn(list, 1, static_cast<int>(index) + 1));
                return;
            }
        }
        Fail(line.number, "no entry " + Quoted(entry));
    }

    void Answer(const Line& line, const std::string& button) {
        if (const auto id = scenario::ParseButton(button)) {
            pending_.push_back(model::AnswerBox(*id));
        } else {
            Fail(line.number, "unknown button " + Quoted(button));
        }
    }

    // A control of the topmost dialog, by id or by its text.
    WindowHandle Control(const Line& line, const std::string& target) {
        if (const auto id = scenario::ParseNumber(target)) {
            if (const WindowHandle control = model::FindControl(static_cast<int>(*id))) {
                return control;
            }
        } else if (const WindowHandle dialog = TopDialog()) {
            for (const WindowHandle child : model::ChildrenOf(dialog)) {
                const auto state = model::StateOf(child);
                if (state && (state->text == target || WithoutMnemonic(state->text) == target)) {
                    return child;
                }
            }
        }
        Fail(line.number, "no control " + Quoted(target));
        return nullptr;
    }

    static WindowHandle TopDialog() {
        WindowHandle dialog = nullptr;
        for (const WindowHandle window : model::TopLevelWindows()) {
            const auto state = model::StateOf(window);
            if (state && state->kind == model::WindowKind::Dialog) {
                dialog = window;
            }
        }
        return dialog;
    }

    void Expect(const Line& line) {
        const std::vector<std::string>& w = line.words;
        const std::string what = w.size() > 1 ? w[1] : "";
        if (what == "text" && w.size() == 4) {
            if (const auto state = StateOfControl(line, w[2]); state && state->text != w[3]) {
                Fail(line.number, "text is " + Quoted(state->text));
            }
        } else if (what == "selection" && w.size() == 5) {
            if (const auto state = StateOfControl(line, w[2])) {
                const std::string actual = std::to_string(state->selectionStart) + " " +
                                           std::to_string(state->selectionEnd);
                if (actual != w[3] + " " + w[4]) {
                    Fail(line.number, "selection is " + actual);
                }
            }
        } else if (what == "focus" && w.size() == 3) {
            ExpectFocus(line, w[2]);
        } else if (what == "box" && w.size() == 7 && w[3] == "caption" && w[5] == "style") {
            scenario::ExpectBox(line, ShownBoxes(), boxesSeen_, verdict_);
        } else if (what == "no" && w.size() == 3 && w[2] == "box") {
            scenario::ExpectNoBox(line, ShownBoxes(), boxesSeen_, verdict_);
        } else if ((what == "checked" || what == "unchecked") && w.size() == 3) {
            if (const auto state = StateOfControl(line, w[2]);
                state && (state->check == 1) != (what == "checked")) {
                Fail(line.number, "check state is " + std::to_string(state->check));
            }
        } else if ((what == "enabled" || what == "disabled") && w.size() == 3) {
            if (const auto state = StateOfControl(line, w[2]);
                state && state->enabled != (what == "enabled")) {
                Fail(line.number, state->enabled ? "enabled" : "disabled");
            }
        } else if (what == "selected" && w.size() == 4) {
            if (const auto state = StateOfControl(line, w[2])) {
                const std::string actual =
                    state->selected < 0 ? "none"
                                        : state->entries[static_cast<std::size_t>(state->selected)];
                if (actual != w[3]) {
                    Fail(line.number, "selected is " + actual);
                }
            }
        } else if (what == "entries" && w.size() >= 3) {
            if (const auto state = StateOfControl(line, w[2])) {
                const std::vector<std::string> expected(w.begin() + 3, w.end());
                if (state->entries != expected) {
                    Fail(line.number, "the entries differ");
                }
            }
        } else if (what == "dialog" && w.size() == 3) {
            const WindowHandle dialog = TopDialog();
            if (dialog == nullptr) {
                Fail(line.number, "no dialog is open");
            } else if (model::StateOf(dialog)->text != w[2]) {
                Fail(line.number, "the dialog is " + Quoted(model::StateOf(dialog)->text));
            }
        } else if (what == "no" && w.size() == 3 && w[2] == "dialog") {
            if (TopDialog() != nullptr) {
                Fail(line.number, "a dialog is open");
            }
        } else if (what == "result" && w.size() == 3) {
            const auto& results = model::DialogResults();
            if (results.empty()) {
                Fail(line.number, "no dialog has ended");
            } else if (std::to_string(results.back()) != w[2]) {
                Fail(line.number, "the result is " + std::to_string(results.back()));
            }
        } else {
            Fail(line.number, "unknown expectation");
        }
    }

    std::optional<model::WindowState> StateOfControl(const Line& line, const std::string& target) {
        const WindowHandle control = Control(line, target);
        return control != nullptr ? model::StateOf(control) : std::nullopt;
    }

    void ExpectFocus(const Line& line, const std::string& target) {
        const WindowHandle focus = platform::GetFocus();
        std::string actual = "none";
        if (focus != nullptr) {
            // A message box's button counts as the box, as on Win32.
            auto state = model::StateOf(focus);
            const auto box = state->parent != nullptr ? model::StateOf(state->parent) : state;
            actual = box && box->kind == model::WindowKind::MessageBox ? "box"
                                                                       : std::to_string(state->id);
        }
        if (actual != target) {
            Fail(line.number, "the focus is on " + actual);
        }
    }

    static std::vector<scenario::BoxSeen> ShownBoxes() {
        std::vector<scenario::BoxSeen> shown;
        for (const model::MessageBoxRecord& box : model::MessageBoxes()) {
            shown.push_back({box.text, box.caption, box.style});
        }
        return shown;
    }

    std::vector<Line> lines_;
    scenario::Verdict verdict_;
    std::size_t next_ = 0;
    std::deque<model::Input> pending_;
    std::size_t boxesSeen_ = 0;
};

}  // namespace

constexpr const char* usage = R"(Usage: kestrel_scenario FILE.scenario

Plays the scenario FILE against kestrel, started from its entry on the model
of the windowing platform, and prints "passed", or each step that went wrong
with its line number and what was seen instead.

Exit status: 0 when the scenario passed, 1 when a step went wrong or the file
cannot be read, 2 for a wrong command line.
)";

int main(int argc, char** argv) {
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (argc == 2 && (first == "--help" || first == "-h")) {
        std::cout << usage;
        return 0;
    }
    if (argc != 2 || (first.size() > 1 && first[0] == '-')) {
        std::cerr << "kestrel_scenario: "
                  << (argc == 2 ? "unknown option '" + std::string(first) + "'"
                                : std::string("one scenario file is needed"))
                  << " (kestrel_scenario --help shows the usage)\n";
        return 2;
    }
    auto lines = scenario::ReadScenario(argv[1]);
    if (!lines) {
        return 1;
    }
    model::Reset();
    std::string error;
    if (!model::LoadResourceScript(KestrelResourceScript, &error)) {
        std::cout << "the resource script cannot be read: " << error << "\n";
        return 1;
    }
    Scenario scenario(argv[1], std::move(*lines));
    model::SetInputSource(&scenario);
    model::SetProgramEndHandler([&scenario](int exitStatus) {
        const int verdict = scenario.Finish(exitStatus);
        std::cout.flush();
        std::_Exit(verdict);
    });
    const int exitStatus = RunKestrel();
    return scenario.Finish(exitStatus);
}
