#include "model_state.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace model {

namespace {
// Handles count up across the whole run, so a stale handle never names a
// newer window.
std::uintptr_t nextHandleValue = 0x10000;
}  // namespace

std::unique_ptr<ModelState> ModelState::instance_;

ModelState::ModelState() {
    firstHandle_ = nextHandleValue + HandleStep;
    liveWindows_ = nullptr;
    liveCount_ = 0;
    classes["EDIT"] = &EditControlModel::Procedure;
    classes["BUTTON"] = &ButtonModel::Procedure;
    classes["STATIC"] = &ButtonModel::StaticProcedure;
    classes["COMBOBOX"] = &ComboBoxModel::Procedure;
}

ModelState::~ModelState() {
    // The look-up goes with the state it belongs to.
    if (liveWindows_ == live_.data()) {
        liveWindows_ = nullptr;
        liveCount_ = 0;
    }
}

ModelState& ModelState::Made() {
    Reset();
    return *instance_;
}

// The new state is the instance before the old one goes: reset stores the
// new pointer before it deletes the old one.
void ModelState::Reset() {
    instance_.reset(new ModelState());
}

ModelWindow& ModelState::Create() {
    // Handles follow one another by HandleStep within a state (see Find).
    nextHandleValue += HandleStep;
    auto window = std::make_unique<ModelWindow>();
    window->handle = reinterpret_cast<WindowHandle>(nextHandleValue);
    ModelWindow& result = *window;
    all_.push_back(std::move(window));
    live_.push_back(&result);
    liveWindows_ = live_.data();
    liveCount_ = live_.size();
    return result;
}

// Unlinks just this window: its children and any windows it owns are left to the caller.
void ModelState::Forget(ModelWindow& window) {
    window.destroyed = true;
    live_[IndexOf(window.handle)] = nullptr;
    if (ModelWindow* parentWindow = Find(window.parent)) {
        std::erase(parentWindow->children, window.handle);
    }
    std::erase(topLevels, window.handle);
    if (focus == window.handle) {
        focus = nullptr;
    }
}

// A window counts as inside itself, as the walk up the parents starts at inner.
bool ModelState::IsInside(WindowHandle inner, WindowHandle outer) {
    for (ModelWindow* window = Find(inner); window != nullptr; window = Find(window->parent)) {
        if (window->handle == outer) {
            return true;
        }
    }
    return false;
}

WindowHandle ModelState::TopLevelOf(WindowHandle window) {
    ModelWindow* current = Find(window);
    while (current != nullptr && current->IsChild()) {
        current = Find(current->parent);
    }
    return current != nullptr ? current->handle : nullptr;
}

WindowHandle ModelState::Active() {
    for (auto it = topLevels.rbegin(); it != topLevels.rend(); ++it) {
        ModelWindow* window = Find(*it);
        // A disabled window is passed over, so an owner disabled during a modal dialog isn't
        // active.
        if (window != nullptr && window->enabled && window->visible) {
            return window->handle;
        }
    }
    return nullptr;
}

// Unlike Active, this ignores whether the window is enabled or visible.
WindowHandle ModelState::TopModal() {
    for (auto it = topLevels.rbegin(); it != topLevels.rend(); ++it) {
        ModelWindow* window = Find(*it);
        if (window != nullptr &&
            (window->kind == WindowKind::Dialog || window->kind == WindowKind::MessageBox)) {
            return window->handle;
        }
    }
    return nullptr;
}

std::string UpperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        // The cast to unsigned char matters for 8-bit text, as toupper is undefined for negative
        // values other than EOF.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return result;
}

platform::LongParam PackPoint(int column, int row) {
    // Each coordinate keeps its low 16 bits: column -1 and row 2 give 0x0002FFFF.
    return static_cast<platform::LongParam>((static_cast<unsigned>(column) & 0xFFFFu) |
                                            ((static_cast<unsigned>(row) & 0xFFFFu) << 16));
}

int PointColumn(platform::LongParam value) {
    // Going through int16_t restores the sign, so 0xFFFF reads as -1 and not 65535.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

int PointRow(platform::LongParam value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((value >> 16) & 0xFFFF));
}

WindowKind KindOfClass(std::string_view className, std::uint32_t style) {
    const std::string name = UpperCase(className);
    if (name == "EDIT") {
        return WindowKind::Edit;
    }
    if (name == "STATIC") {
        return WindowKind::Static;
    }
    if (name == "COMBOBOX") {
        return WindowKind::ComboBox;
    }
    if (name == "BUTTON") {
        // The low four bits choose the button type; the other style bits must not affect the
        // choice.
        switch (style & 0x0F) {
            case 2:
            case platform::BS_AUTOCHECKBOX:
                return WindowKind::CheckBox;
            case platform::BS_GROUPBOX:
                return WindowKind::GroupBox;
            default:
                return WindowKind::Button;
        }
    }
    return WindowKind::TopLevel;
}

platform::MessageResult CopyWindowText(const ModelWindow& window, platform::WordParam word,
                                       platform::LongParam value) {
    auto* buffer = reinterpret_cast<char*>(value);
    if (buffer == nullptr || word == 0) {
        return 0;
    }
    const std::size_t count = std::min<std::size_t>(window.text.size(), word - 1);
    std::memcpy(buffer, window.text.data(), count);
    buffer[count] = '\0';
    return static_cast<platform::MessageResult>(count);
}

void NotifyParent(ModelWindow& control, unsigned code) {
    if (!control.enabled) {
        return;
    }
    // The message is sent, not posted, so the parent has handled it before this returns.
    platform::SendWindowMessage(control.parent, platform::WM_COMMAND,
                                platform::MakeCommandWord(static_cast<unsigned>(control.id), code),
                                reinterpret_cast<platform::LongParam>(control.handle));
}

}  // namespace model
