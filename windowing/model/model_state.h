#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "message_queue.h"
#include "model.h"
#include "model_window.h"
#include "platform.h"
#include "resource_script.h"

namespace model {

// The whole state of the in-process platform. There is one instance; Reset()
// replaces it with a fresh one without sending any message.
class ModelState {
public:
    static ModelState& Get() { return instance_ != nullptr ? *instance_ : Made(); }
    static void Reset();
    ~ModelState();

    // The live window for a handle of the current state, or none when the
    // handle is stale. In constant time: the handles of one state are
    // firstHandle_ plus HandleStep times the window's index in live_, and a
    // handle is never given twice in a run (not even across Reset), so the
    // index names the window, and live_ holds none there once it is gone.
    // Rotating the offset turns the bits below HandleStep into the top ones,
    // so a value off the handles' grid, null among them, is an index far
    // out of range. The look-up needs no state: before any state is made it
    // holds no window, so none is made for the question.
    static ModelWindow* Find(WindowHandle window) {
        const std::uintptr_t index = IndexOf(window);
        return index < liveCount_ ? liveWindows_[index] : nullptr;
    }
    ModelWindow& Create();
    // Marks the window destroyed and unlinks it from its parent and the
    // top-level list; the record itself stays until Reset().
    void Forget(ModelWindow& window);

    // True when inner is outer or lies below it in the chain of parents.
    bool IsInside(WindowHandle inner, WindowHandle outer);
    // The top-level window (dialog, box, main window) holding the window.
    WindowHandle TopLevelOf(WindowHandle window);
    WindowHandle Active();
    // The open dialog or message box above every other window, or none.
    WindowHandle TopModal();

    std::map<std::string, platform::WindowProcedure> classes;  // upper-case names
    std::vector<WindowHandle> topLevels;                       // bottom to top
    WindowHandle focus = nullptr;
    WindowHandle mainWindow = nullptr;
    bool mainWindowChosen = false;
    MessageQueue queue;
    InputSource* inputSource = nullptr;
    bool inputRanOut = false;
    bool shiftDown = false;
    std::string clipboard;  // the text that edit controls cut, copy and paste
    int screenColumns = 80;
    int screenRows = 25;
    std::vector<MessageBoxRecord> messageBoxes;
    std::vector<int> dialogResults;
    int failingAllocations = 0;
    bool failDialogCreation = false;
    std::function<void(int)> programEndHandler;
    std::function<void()> changeHandler;
    ResourceScript resources;
    std::vector<std::unique_ptr<std::vector<MenuItemState>>> menus;

private:
    static constexpr int HandleShift = 4;
    static constexpr std::uintptr_t HandleStep = std::uintptr_t{1} << HandleShift;

    ModelState();
    // Makes the instance on first use.
    static ModelState& Made();

    // The place in live_ of the window a handle of the current state names.
    static std::uintptr_t IndexOf(WindowHandle window) {
        const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(window) - firstHandle_;
        return std::rotr(offset, HandleShift);
    }

    static std::unique_ptr<ModelState> instance_;
    // Every window made since the state was, live or destroyed, by handle.
    std::vector<std::unique_ptr<ModelWindow>> all_;
    // The same windows while they live, none in the place of a destroyed one.
    std::vector<ModelWindow*> live_;
    // The current state's look-up, where Find reaches it without the state:
    // the first handle the state gives, and live_'s windows and count.
    static inline std::uintptr_t firstHandle_ = 0;
    static inline ModelWindow* const* liveWindows_ = nullptr;
    static inline std::size_t liveCount_ = 0;
};

// Short names for the model's internals.
inline ModelState& State() {
    return ModelState::Get();
}
inline ModelWindow* Find(WindowHandle window) {
    return ModelState::Find(window);
}

// Upper-cases ASCII letters, for names that match without regard to case.
std::string UpperCase(std::string_view text);

// Packs a cell offset as WM_LBUTTONDOWN's value and unpacks it (signed).
platform::LongParam PackPoint(int column, int row);
int PointColumn(platform::LongParam value);
int PointRow(platform::LongParam value);

// The kind of a window of the class with the style.
WindowKind KindOfClass(std::string_view className, std::uint32_t style);

// WM_GETTEXT's answer from the window's text: up to word - 1 characters and
// a NUL into the buffer at value, and the count of characters.
platform::MessageResult CopyWindowText(const ModelWindow& window, platform::WordParam word,
                                       platform::LongParam value);

// Sends WM_COMMAND with the notification code to the control's parent.
void NotifyParent(ModelWindow& control, unsigned code);

}  // namespace model
