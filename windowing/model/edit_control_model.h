#pragma once

#include <string>

#include "platform.h"

namespace model {

struct ModelWindow;

// The ordinary processing of the built-in "EDIT" class: a single line of
// 8-bit characters with a selection made of an anchor and a caret (the end
// that moves) and a typing limit. The text itself is the window's text.
class EditControlModel {
public:
    static constexpr unsigned defaultLimit = 30000;

    static platform::MessageResult Procedure(platform::WindowHandle window, unsigned message,
                                             platform::WordParam word, platform::LongParam value);

    unsigned anchor = 0;
    unsigned caret = 0;
    unsigned limit = defaultLimit;

    unsigned SelectionStart() const { return anchor < caret ? anchor : caret; }
    unsigned SelectionEnd() const { return anchor < caret ? caret : anchor; }

private:
    static void TypeCharacter(ModelWindow& window, unsigned char character);
    static void PressKey(ModelWindow& window, unsigned key);
    static void DeleteSelection(ModelWindow& window);
    static void SetSelection(ModelWindow& window, platform::LongParam value);
};

}  // namespace model
