#include "conformance_case.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace conformance {

using platform::LongParam;
using platform::MessageResult;
using platform::WordParam;

namespace {

// Set by Play for the time its dialog runs. The window procedures are plain functions without an
// object, so this is how they reach the player; while it is null they record nothing.
CasePlayer* current = nullptr;

// The message that post() sends: above the control messages of every class.
constexpr unsigned PostedMessage = platform::WM_USER + 0x100;

constexpr const char* MenuWindowClass = "ConformanceMenus";
constexpr const char* OwnerWindowClass = "ConformanceOwner";
constexpr WordParam SC_MOUSEMENU = 0xF090;
constexpr WordParam SC_KEYMENU = 0xF100;

struct KeyName {
    const char* name;
    unsigned key;
};

constexpr KeyName keyNames[] = {
    {"Left", platform::VK_LEFT},    {"Right", platform::VK_RIGHT}, {"Up", platform::VK_UP},
    {"Down", platform::VK_DOWN},    {"Home", platform::VK_HOME},   {"End", platform::VK_END},
    {"Del", platform::VK_DELETE},   {"Back", platform::VK_BACK},   {"Tab", platform::VK_TAB},
    {"Enter", platform::VK_RETURN}, {"Esc", platform::VK_ESCAPE},  {"Space", platform::VK_SPACE},
    {"F4", platform::VK_F4},        {"F10", platform::VK_F10},
};

Step Input(const UserInput& input) {
    return Step{input, nullptr};
}

Step Call(std::function<void(CasePlayer&)> call) {
    return Step{std::nullopt, std::move(call)};
}

// A malformed script ends the whole run instead of failing one case. The length is passed as the
// precision because a string_view has no terminating NUL.
[[noreturn]] void BadToken(std::string_view token) {
    std::fprintf(stderr, "conformance: unknown input token '%.*s'\n",
                 static_cast<int>(token.size()), token.data());
    std::abort();
}

// Turns one token into input. 'a is the character a, #41 the character with hexadecimal code 41,
// @101/2 a click on control 101 with entry 2, and S-A-F4 the key F4 with shift and alt. D- and U-
// ask for just the press or just the release.
UserInput ParseToken(std::string_view token) {
    UserInput input;
    // Tested first, so that '# and '@ mean the characters themselves. A blank cannot be written
    // this way, because ParseSteps splits the script at blanks; #20 gives one.
    if (token.size() >= 2 && token[0] == '\'') {
        input.kind = UserInput::Kind::Character;
        input.character = static_cast<unsigned char>(token[1]);
        return input;
    }
    if (token.size() >= 2 && (token[0] == '#' || token[0] == '@')) {
        char* end = nullptr;
        // Copied because strtol needs a terminated string, and the view runs on into the rest of
        // the script.
        const std::string digits(token.substr(1));
        const long value = std::strtol(digits.c_str(), &end, token[0] == '#' ? 16 : 10);
        long entry = 0;
        // For @105/2 the first number stops at the slash with 105, and the second call reads 2 and
        // moves end to the terminator. Without a slash the entry stays 0.
        if (token[0] == '@' && end != nullptr && *end == '/') {
            entry = std::strtol(end + 1, &end, 10);
        }
        // Leftover characters make the token invalid: #4G stops at the G.
        if (end == nullptr || *end != '\0') {
            BadToken(token);
        }
        if (token[0] == '#') {
            input.kind = UserInput::Kind::Character;
            input.character = static_cast<unsigned char>(value);
        } else {
            input.kind = UserInput::Kind::Click;
            input.control = static_cast<int>(value);
            input.entry = static_cast<int>(entry);
        }
        return input;
    }
    // Prefixes are peeled off from the left: S-A-F4 becomes A-F4 and then F4. Requiring more than
    // two characters keeps something behind the prefix, and a lone A or S stays a key.
    while (token.size() > 2 && token[1] == '-') {
        switch (token[0]) {
            case 'S':
                input.shift = true;
                break;
            case 'A':
                input.alt = true;
                break;
            case 'D':
                input.stroke = UserInput::Stroke::Press;
                break;
            case 'U':
                input.stroke = UserInput::Stroke::Release;
                break;
            default:
                BadToken(token);
        }
        token.remove_prefix(2);
    }
    for (const KeyName& name : keyNames) {
        if (token == name.name) {
            input.key = name.key;
            return input;
        }
    }
    // The key codes of capital letters and digits equal their character codes. A lower-case letter
    // is no key and ends in BadToken.
    if (token.size() == 1 &&
        ((token[0] >= 'A' && token[0] <= 'Z') || (token[0] >= '0' && token[0] <= '9'))) {
        input.key = static_cast<unsigned char>(token[0]);
        return input;
    }
    BadToken(token);
}

// The reverse of the key lookup in ParseToken. A key without a name is shown in hexadecimal, so
// 0x10 is logged as 0x10.
std::string KeyText(WordParam key) {
    for (const KeyName& name : keyNames) {
        if (name.key == key) {
            return name.name;
        }
    }
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        return std::string(1, static_cast<char>(key));
    }
    char text[16];
    std::snprintf(text, sizeof text, "%#x", static_cast<unsigned>(key));
    return text;
}

std::string CharacterText(WordParam character) {
    char text[16];
    // The blank is left out of the printable range and logged as 0x20, because blanks separate the
    // entries of the log.
    if (character > 0x20 && character < 0x7F) {
        std::snprintf(text, sizeof text, "'%c'", static_cast<char>(character));
    } else {
        std::snprintf(text, sizeof text, "%#x", static_cast<unsigned>(character));
    }
    return text;
}

// A key or character message as recorded, or empty for any other message.
std::string KeyMessageText(unsigned message, WordParam word) {
    switch (message) {
        case platform::WM_KEYDOWN:
            return "down(" + KeyText(word) + ")";
        case platform::WM_KEYUP:
            return "up(" + KeyText(word) + ")";
        case platform::WM_SYSKEYDOWN:
            return "sysdown(" + KeyText(word) + ")";
        case platform::WM_SYSKEYUP:
            return "sysup(" + KeyText(word) + ")";
        case platform::WM_CHAR:
            return "char(" + CharacterText(word) + ")";
        case platform::WM_SYSCHAR:
            return "syschar(" + CharacterText(word) + ")";
        default:
            return {};
    }
}

// The buttons of the box that holds the focus that answer
// DLGC_DEFPUSHBUTTON, by id, separated by commas.
std::string BoxDefault() {
    const WindowHandle box = platform::GetParent(platform::GetFocus());
    std::string ids;
    for (int id = platform::IDOK; id <= platform::IDNO; ++id) {
        const WindowHandle button = box != nullptr ? platform::GetDialogItem(box, id) : nullptr;
        if (button != nullptr && (platform::SendWindowMessage(button, platform::WM_GETDLGCODE) &
                                  platform::DLGC_DEFPUSHBUTTON) != 0) {
            if (!ids.empty()) {
                ids += ',';
            }
            ids += std::to_string(id);
        }
    }
    return ids;
}

}  // namespace

namespace {

[[noreturn]] void BadCall(std::string_view call) {
    std::fprintf(stderr, "conformance: unknown call '%.*s'\n", static_cast<int>(call.size()),
                 call.data());
    std::abort();
}

// Splits at commas and keeps empty parts: "101," gives 101 and an empty text, and an empty input
// gives one empty argument. A comma can therefore not be part of an argument.
std::vector<std::string> Arguments(std::string_view text) {
    std::vector<std::string> arguments;
    while (true) {
        const std::size_t comma = text.find(',');
        arguments.emplace_back(text.substr(0, comma));
        if (comma == std::string_view::npos) {
            return arguments;
        }
        text.remove_prefix(comma + 1);
    }
}

WindowHandle Named(CasePlayer& player, const std::string& name) {
    if (name == "dlg") {
        return player.Dialog();
    }
    if (name == "top") {
        return player.OwnerWindow();
    }
    if (name == "child") {
        return player.OwnerChild();
    }
    if (name == "0") {
        return nullptr;
    }
    return player.Item(std::atoi(name.c_str()));
}

Step ParseCall(std::string_view token) {
    const std::size_t open = token.find('(');
    if (open == std::string_view::npos || token.back() != ')') {
        BadCall(token);
    }
    const std::string name(token.substr(0, open));
    const std::vector<std::string> a = Arguments(token.substr(open + 1, token.size() - open - 2));
    const auto number = [&a](std::size_t i) { return i < a.size() ? std::atoi(a[i].c_str()) : 0; };
    const auto need = [&](std::size_t count) {
        if (a.size() != count) {
            BadCall(token);
        }
    };
    if (name == "settext") {
        need(2);
        // "\r" and "\n" in the text stand for CR and LF.
        std::string text;
        for (std::size_t i = 0; i < a[1].size(); ++i) {
            if (a[1][i] == '\\' && i + 1 < a[1].size() &&
                (a[1][i + 1] == 'r' || a[1][i + 1] == 'n')) {
                text += a[1][i + 1] == 'r' ? '\r' : '\n';
                ++i;
            } else {
                text += a[1][i];
            }
        }
        return Call(
            [a, text](CasePlayer& p) { platform::WriteWindowText(Named(p, a[0]), text.c_str()); });
    }
    if (name == "trysettext") {
        need(2);
        return Call([a](CasePlayer& p) {
            const MessageResult answer = platform::SendWindowMessage(
                Named(p, a[0]), platform::WM_SETTEXT, 0, reinterpret_cast<LongParam>(a[1].c_str()));
            p.Note("settext=" + std::to_string(answer));
        });
    }
    if (name == "filltext") {
        need(2);
        const auto count = static_cast<std::size_t>(number(1));
        return Call([a, count](CasePlayer& p) {
            const std::string text(count, 'a');
            platform::WriteWindowText(Named(p, a[0]), text.c_str());
        });
    }
    if (name == "setsel") {
        need(3);
        const unsigned start = static_cast<unsigned>(number(1));
        const unsigned end = static_cast<unsigned>(number(2));
        return Call([a, start, end](CasePlayer& p) {
            platform::SendWindowMessage(Named(p, a[0]), platform::EM_SETSEL, 0,
                                        platform::MakeSelection(start, end));
        });
    }
    if (name == "limit" || name == "check" || name == "cursel") {
        need(2);
        const unsigned message = name == "limit"   ? platform::EM_LIMITTEXT
                                 : name == "check" ? platform::BM_SETCHECK
                                                   : platform::CB_SETCURSEL;
        const auto word = static_cast<platform::WordParam>(static_cast<std::intptr_t>(number(1)));
        return Call([a, message, word](CasePlayer& p) {
            platform::SendWindowMessage(Named(p, a[0]), message, word);
        });
    }
    if (name == "add") {
        need(2);
        return Call([a](CasePlayer& p) {
            platform::SendWindowMessage(Named(p, a[0]), platform::CB_ADDSTRING, 0,
                                        reinterpret_cast<LongParam>(a[1].c_str()));
        });
    }
    if (name == "focus") {
        need(1);
        return Call([a](CasePlayer& p) { platform::SetFocus(Named(p, a[0])); });
    }
    if (name == "enable") {
        need(2);
        const bool enable = number(1) != 0;
        return Call([a, enable](CasePlayer& p) { platform::EnableWindow(Named(p, a[0]), enable); });
    }
    if (name == "show") {
        need(2);
        const int show = number(1);
        return Call([a, show](CasePlayer& p) { platform::ShowWindow(Named(p, a[0]), show); });
    }
    if (name == "destroy") {
        need(1);
        return Call([a](CasePlayer& p) { platform::DestroyWindow(Named(p, a[0])); });
    }
    if (name == "post") {
        need(1);
        return Call(
            [a](CasePlayer& p) { platform::PostWindowMessage(Named(p, a[0]), PostedMessage); });
    }
    if (name == "wanttab") {
        need(1);
        return Call(
            [a](CasePlayer& p) { p.AddDialogCode(Named(p, a[0]), platform::DLGC_WANTTAB); });
    }
    if (name == "box") {
        if (a.size() != 1 && a.size() != 2) {
            BadCall(token);
        }
        const auto style = static_cast<unsigned>(number(1));
        return Call([a, style](CasePlayer& p) {
            const int answer = platform::ShowMessageBox(Named(p, a[0]), "Box", "Box", style);
            p.Note("box=" + std::to_string(answer));
        });
    }
    if (name == "boxdefault") {
        need(1);
        return Call([](CasePlayer& p) { p.Note("default=" + BoxDefault()); });
    }
    if (name == "undo" || name == "emundo") {
        need(1);
        const unsigned message = name == "undo" ? platform::WM_UNDO : platform::EM_UNDO;
        return Call(
            [a, message](CasePlayer& p) { platform::SendWindowMessage(Named(p, a[0]), message); });
    }
    if (name == "ownerwindow") {
        return Call([](CasePlayer& p) { p.OpenOwnerWindow(); });
    }
    if (name == "inner") {
        return Call([](CasePlayer& p) { p.RunInnerDialog(); });
    }
    if (name == "menuwindow") {
        return Call([](CasePlayer& p) { p.OpenMenuWindow(); });
    }
    if (name == "end") {
        return Call([](CasePlayer& p) { platform::EndDialog(p.Dialog(), 0); });
    }
    if (name == "note") {
        return Call([](CasePlayer& p) { p.Note("focus=" + FocusName(p)); });
    }
    if (name == "clear") {
        return Call([](CasePlayer& p) { p.ClearLog(); });
    }
    BadCall(token);
}

}  // namespace

std::vector<Step> ParseSteps(std::string_view script) {
    std::vector<Step> steps;
    while (!script.empty()) {
        const std::size_t start = script.find_first_not_of(' ');
        if (start == std::string_view::npos) {
            break;
        }
        script.remove_prefix(start);
        const std::size_t end = script.find(' ');
        const std::string_view token = script.substr(0, end);
        // A call starts with a lower-case letter and has a parenthesis. Testing the first
        // character keeps '( a typed character and not a call.
        if (token.find('(') != std::string_view::npos && token[0] >= 'a' && token[0] <= 'z') {
            steps.push_back(ParseCall(token));
        } else {
            steps.push_back(Input(ParseToken(token)));
        }
        // The last token has no blank after it; removing the whole rest ends the loop.
        script.remove_prefix(end == std::string_view::npos ? script.size() : end);
    }
    return steps;
}

CasePlayer::CasePlayer(const Case& playedCase, Backend& backend)
    : case_(playedCase), backend_(backend) {}

std::string CasePlayer::Play() {
    current = this;
    const int result =
        platform::RunDialogFromTemplate(case_.dialog.c_str(), nullptr, &DialogProcedure, 0);
    if (result == -1 && dialog_ == nullptr) {
        observation_ = "no dialog";
        observed_ = true;
    }
    if (!observed_) {
        observation_ = case_.observe ? case_.observe(*this) : Log();
        observed_ = true;
    }
    if (!finished_) {
        finished_ = true;
        backend_.DialogFinished(*this);
    }
    CloseWindows();
    current = nullptr;
    return observation_;
}

// Performs one step and answers whether there may be more to do. After the last step one further
// call makes the observation while the dialog is still open, and then closes it.
bool CasePlayer::Idle() {
    if (finished_) {
        return false;
    }
    if (next_ < case_.steps.size()) {
        // The index moves on before the step runs, so if the step runs a message loop of its own
        // and Idle is called from there, the next step follows and this one is not repeated.
        const Step& step = case_.steps[next_++];
        if (step.input) {
            backend_.Deliver(*step.input, *this);
        } else if (step.call) {
            step.call(*this);
        }
        // The step itself may have finished the play.
        return !finished_;
    }
    if (!observed_) {
        observation_ = case_.observe ? case_.observe(*this) : Log();
        observed_ = true;
    }
    // Comes after the observation, because closing the dialog changes the focus and may add log
    // entries.
    Finish();
    return false;
}

void CasePlayer::Deliver(const UserInput& input) {
    backend_.Deliver(input, *this);
}

void CasePlayer::Finish() {
    if (finished_) {
        return;
    }
    finished_ = true;
    backend_.DialogFinished(*this);
    CloseWindows();
    if (platform::IsWindow(dialog_)) {
        platform::EndDialog(dialog_, 0);
    }
}

WindowHandle CasePlayer::Item(int id) const {
    return platform::GetDialogItem(dialog_, id);
}

std::string CasePlayer::Name(WindowHandle window) const {
    if (window == nullptr) {
        return "0";
    }
    if (window == dialog_) {
        return "dlg";
    }
    if (window == ownerWindow_) {
        return "top";
    }
    if (window == ownerChild_) {
        return "child";
    }
    if (inner_ != nullptr && window == inner_) {
        return "inner";
    }
    if (inner_ != nullptr && platform::GetParent(window) == inner_) {
        return "inner." + std::to_string(platform::GetDlgCtrlID(window));
    }
    if (dialog_ != nullptr && platform::GetParent(window) == dialog_ &&
        platform::GetDialogItem(dialog_, platform::GetDlgCtrlID(window)) == window) {
        return std::to_string(platform::GetDlgCtrlID(window));
    }
    // GetParent answers the owner of a top-level window.
    if (const WindowHandle parent = platform::GetParent(window);
        parent != nullptr && parent != dialog_) {
        std::string name = "?";
        name += std::to_string(platform::GetDlgCtrlID(window));
        return name;
    }
    return "?";
}

// The word parameter holds the other window of the change: the one that lost the focus for
// WM_SETFOCUS, the one that receives it for WM_KILLFOCUS. With names recorded, an entry reads
// set(101), otherwise just set.
std::string CasePlayer::FocusEntry(unsigned message, WordParam other) const {
    const std::string kind = message == platform::WM_SETFOCUS ? "set" : "kill";
    if ((case_.record & RecordFocusNames) == 0) {
        return kind;
    }
    return kind + "(" + Name(reinterpret_cast<WindowHandle>(other)) + ")";
}

std::string CasePlayer::Log() const {
    std::string text;
    for (const std::string& entry : log_) {
        if (!text.empty()) {
            text += ' ';
        }
        text += entry;
    }
    return text;
}

void CasePlayer::Note(std::string entry) {
    log_.push_back(std::move(entry));
}

// The bits add up over several calls. A window that is not among the recorded controls is ignored.
void CasePlayer::AddDialogCode(WindowHandle control, MessageResult bits) {
    for (Subclassed& entry : subclassed_) {
        if (entry.window == control) {
            entry.extraCode |= bits;
        }
    }
}

void CasePlayer::StartRecording() {
    // Controls are recorded if their identifier is in this list; those the dialog lacks are
    // skipped. A case with other identifiers needs them added here, or their messages stay out of
    // the log.
    for (int id : {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 1, 2}) {
        const WindowHandle window = Item(id);
        if (window != nullptr) {
            subclassed_.push_back({window, platform::SubclassWindow(window, &RecordingProcedure)});
        }
    }
}

// Answers 0 to leave a message to the dialog's default handling and 1 to mark it as handled.
MessageResult CasePlayer::DialogProcedure(WindowHandle dialog, unsigned message, WordParam word,
                                          LongParam /*value*/) {
    CasePlayer* player = current;
    if (player == nullptr) {
        return 0;
    }
    switch (message) {
        case platform::WM_INITDIALOG:
            // The order matters: StartRecording finds the controls through dialog_, and recording
            // must be on before the backend is told, so that what it does next is logged.
            player->dialog_ = dialog;
            player->StartRecording();
            player->backend_.DialogStarted(*player);
            return 1;
        case platform::WM_COMMAND:
            // RecordCommands logs any notification, RecordClicks just those with the code for a
            // click. OK and Cancel are logged like the rest and do not close the dialog here.
            if ((player->case_.record & RecordCommands) != 0 ||
                ((player->case_.record & RecordClicks) != 0 &&
                 platform::CommandCode(word) == platform::BN_CLICKED)) {
                player->Note("cmd(" + std::to_string(platform::CommandId(word)) + "," +
                             std::to_string(platform::CommandCode(word)) + ")");
            }
            return 1;
        case platform::WM_SETFOCUS:
        case platform::WM_KILLFOCUS:
            // The comparison also drops messages that arrive before WM_INITDIALOG has set dialog_.
            if ((player->case_.record & RecordFocus) != 0 && dialog == player->dialog_) {
                player->Note("dlg:" + player->FocusEntry(message, word));
            }
            return 0;
        case platform::WM_ENABLE:
            if ((player->case_.record & RecordEnable) != 0 && dialog == player->dialog_) {
                player->Note("dlg:enable(" + std::to_string(word) + ")");
            }
            return 0;
        case platform::WM_KEYDOWN:
        case platform::WM_KEYUP:
        case platform::WM_SYSKEYDOWN:
        case platform::WM_SYSKEYUP:
        case platform::WM_CHAR:
        case platform::WM_SYSCHAR:
            // Keys reach the dialog itself only while none of its controls
            // has the focus.
            if ((player->case_.record & RecordKeys) != 0 && dialog == player->dialog_) {
                player->Note("dlg:" + KeyMessageText(message, word));
            }
            return 0;
        default:
            return 0;
    }
}

// Stands in front of the procedure of a recorded control. It finds the control's entry, logs the
// message if the case asks for it, and passes the message on, so the control behaves as it would
// without recording.
MessageResult CasePlayer::RecordingProcedure(WindowHandle window, unsigned message, WordParam word,
                                             LongParam value) {
    CasePlayer* player = current;
    platform::WindowProcedure previous = nullptr;
    MessageResult extraCode = 0;
    if (player != nullptr) {
        for (const Subclassed& entry : player->subclassed_) {
            if (entry.window == window) {
                previous = entry.previous;
                extraCode = entry.extraCode;
            }
        }
    }
    if (player != nullptr && previous != nullptr) {
        const unsigned record = player->case_.record;
        const std::string name = player->Name(window) + ":";
        switch (message) {
            case platform::WM_SETFOCUS:
            case platform::WM_KILLFOCUS:
                if ((record & RecordFocus) != 0) {
                    std::string entry = name + player->FocusEntry(message, word);
                    // The selection is read before the control has handled the focus message, so
                    // it shows the state on arrival. An entry then looks like 101:set(0)sel=0,5.
                    if ((record & RecordSelection) != 0 && message == platform::WM_SETFOCUS) {
                        const MessageResult selection =
                            platform::SendWindowMessage(window, platform::EM_GETSEL);
                        entry += "sel=" + std::to_string(platform::SelectionStart(selection)) +
                                 "," + std::to_string(platform::SelectionEnd(selection));
                    }
                    player->Note(entry);
                }
                break;
            case platform::WM_KEYDOWN:
            case platform::WM_KEYUP:
            case platform::WM_SYSKEYDOWN:
            case platform::WM_SYSKEYUP:
            case platform::WM_CHAR:
            case platform::WM_SYSCHAR:
                if ((record & RecordKeys) != 0) {
                    player->Note(name + KeyMessageText(message, word));
                }
                break;
            case PostedMessage:
                if ((record & RecordPosted) != 0) {
                    player->Note(name + "user");
                }
                break;
            case platform::WM_GETDLGCODE:
                // The control's own answer is kept, and bits added by wanttab are joined to it.
                return platform::CallWindowProcedure(previous, window, message, word, value) |
                       extraCode;
            default:
                break;
        }
        return platform::CallWindowProcedure(previous, window, message, word, value);
    }
    // Without an active player or an entry the previous procedure is unknown, so the platform's
    // default handling takes the message.
    return platform::DefaultWindowProcedure(window, message, word, value);
}

void CasePlayer::OpenMenuWindow() {
    // The class goes with the platform's state, which a fresh case may have
    // reset, so it is registered each time; a second registration fails.
    platform::RegisterWindowClass({MenuWindowClass, 0, platform::IDI_APPLICATION,
                                   platform::IDC_ARROW, platform::COLOR_WINDOW + 1,
                                   &MenuWindowProcedure});
    menuWindow_ = platform::CreateWindowOfClass(
        MenuWindowClass, "Menus", platform::WS_OVERLAPPEDWINDOW, platform::CW_USEDEFAULT, 0,
        platform::CW_USEDEFAULT, 0, nullptr, platform::LoadMenuResource("CONFMENU"));
    platform::ShowWindow(menuWindow_, platform::SW_SHOWNORMAL);
}

void CasePlayer::CloseWindows() {
    for (WindowHandle* window : {&menuWindow_, &ownerWindow_}) {
        if (*window != nullptr && platform::IsWindow(*window)) {
            platform::DestroyWindow(*window);
        }
        *window = nullptr;
    }
    ownerChild_ = nullptr;
}

void CasePlayer::OpenOwnerWindow() {
    platform::RegisterWindowClass({OwnerWindowClass, 0, platform::IDI_APPLICATION,
                                   platform::IDC_ARROW, platform::COLOR_WINDOW + 1,
                                   &OwnerWindowProcedure});
    ownerWindow_ = platform::CreateWindowOfClass(
        OwnerWindowClass, "Owner", platform::WS_OVERLAPPEDWINDOW, platform::CW_USEDEFAULT, 0,
        platform::CW_USEDEFAULT, 0, nullptr, nullptr);
    ownerChild_ = platform::CreateWindowOfClass(
        "EDIT", "", platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_BORDER, 2, 1, 10, 1,
        ownerWindow_, reinterpret_cast<platform::MenuHandle>(std::intptr_t{301}));
    if (ownerChild_ != nullptr) {
        subclassed_.push_back(
            {ownerChild_, platform::SubclassWindow(ownerChild_, &RecordingProcedure)});
    }
    platform::ShowWindow(ownerWindow_, platform::SW_SHOWNORMAL);
}

void CasePlayer::RunInnerDialog() {
    const int result =
        platform::RunDialogFromTemplate("INNER", ownerWindow_, &InnerDialogProcedure, 0);
    Note("inner=" + std::to_string(result));
}

MessageResult CasePlayer::OwnerWindowProcedure(WindowHandle window, unsigned message,
                                               WordParam word, LongParam value) {
    CasePlayer* player = current;
    switch (message) {
        case platform::WM_ENABLE:
            if (player != nullptr) {
                player->Note("top:enable(" + std::to_string(word) + ")");
            }
            break;
        case platform::WM_SETFOCUS:
        case platform::WM_KILLFOCUS:
            if (player != nullptr && (player->case_.record & RecordFocus) != 0) {
                player->Note("top:" + player->FocusEntry(message, word));
            }
            break;
        case platform::WM_CLOSE:
            return 0;
        default:
            break;
    }
    return platform::DefaultWindowProcedure(window, message, word, value);
}

MessageResult CasePlayer::InnerDialogProcedure(WindowHandle dialog, unsigned message,
                                               WordParam word, LongParam /*value*/) {
    CasePlayer* player = current;
    if (player == nullptr) {
        return 0;
    }
    switch (message) {
        case platform::WM_INITDIALOG:
            player->inner_ = dialog;
            for (int id : {101, platform::IDOK}) {
                if (const WindowHandle control = platform::GetDialogItem(dialog, id)) {
                    player->subclassed_.push_back(
                        {control, platform::SubclassWindow(control, &RecordingProcedure)});
                }
            }
            return 1;
        case platform::WM_COMMAND: {
            const int id = static_cast<int>(platform::CommandId(word));
            if (id == platform::IDOK || id == platform::IDCANCEL) {
                player->Note("inner:end");
                platform::EndDialog(dialog, id);
                player->Note("inner:ended");
            }
            return 1;
        }
        case platform::WM_SETFOCUS:
        case platform::WM_KILLFOCUS:
            if ((player->case_.record & RecordFocus) != 0) {
                player->Note("inner:" + player->FocusEntry(message, word));
            }
            return 0;
        default:
            return 0;
    }
}

MessageResult CasePlayer::MenuWindowProcedure(WindowHandle window, unsigned message, WordParam word,
                                              LongParam value) {
    CasePlayer* player = current;
    switch (message) {
        case platform::WM_COMMAND:
            if (player != nullptr) {
                player->Note("menu:cmd(" + std::to_string(platform::CommandId(word)) + ")");
            }
            return 0;
        case platform::WM_SYSCOMMAND:
            // The menu's own keys and clicks run the menu; every other
            // command of the system menu is only recorded, so that no move,
            // size or close starts.
            if ((word & 0xFFF0u) == SC_KEYMENU || (word & 0xFFF0u) == SC_MOUSEMENU) {
                break;
            }
            if (player != nullptr) {
                char text[32];
                std::snprintf(text, sizeof text, "menu:syscmd(%#x)",
                              static_cast<unsigned>(word & 0xFFF0u));
                player->Note(text);
            }
            return 0;
        case platform::WM_CLOSE:
            return 0;
        default:
            break;
    }
    return platform::DefaultWindowProcedure(window, message, word, value);
}

// Plays the cases in order with a fresh player for each, after the backend has been prepared. A
// mismatch does not stop the run; an empty result means that every case gave its expected text.
std::vector<Failure> PlayCases(const std::vector<Case>& cases, Backend& backend) {
    std::vector<Failure> failures;
    for (const Case& played : cases) {
        backend.Prepare();
        CasePlayer player(played, backend);
        std::string actual = player.Play();
        if (actual != played.expected) {
            failures.push_back({played.label, played.expected, std::move(actual)});
        }
    }
    return failures;
}

// Shows text and selection in one line: ab followed by CR and LF, with the first two characters
// selected, gives ab<0d><0a>|0,2. The buffer holds at most 511 characters and the NUL, while the
// selection comes from the control itself.
std::string EditState(CasePlayer& player, int id) {
    const WindowHandle edit = player.Item(id);
    char text[512];
    platform::ReadWindowText(edit, text, sizeof text);
    const MessageResult selection = platform::SendWindowMessage(edit, platform::EM_GETSEL);
    std::string shown;
    for (const char* c = text; *c != '\0'; ++c) {
        // Without the unsigned type a code above 127 could be negative, pass for a control code
        // and print as eight digits, too long for the escape buffer.
        const auto code = static_cast<unsigned char>(*c);
        if (code < 0x20 || code >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "<%02x>", code);
            shown += escaped;
        } else {
            shown += *c;
        }
    }
    return shown + "|" + std::to_string(platform::SelectionStart(selection)) + "," +
           std::to_string(platform::SelectionEnd(selection));
}

// Gives 0 when GetFocus reports no window.
std::string FocusName(CasePlayer& player) {
    return player.Name(platform::GetFocus());
}

}  // namespace conformance
