#pragma once

#include <cstdint>
#include <string>

#include "window_object.h"

// Which way a dialog moves values between its controls and its data buffer.
enum class ExchangeDirection : std::uint16_t {
    SizeOnly = 0,
    ControlToBuffer = 1,
    BufferToControl = 2,
};

// The class library's dialog object: a window object run modally from a
// named dialog template. Its children are bound by id to the controls that
// the template creates.
class DialogWindow : public WindowObject {
public:
    // Keeps a copy of the template name; creation parameter 0, not modal.
    DialogWindow(WindowObject* parent, const char* templateName);

    // Runs the dialog modally, owned by the parent's window, and answers the
    // value it was ended with. Answers the status instead when it is not
    // usable, and -1 (the status becoming -1) when the platform cannot make
    // or run the dialog.
    int RunModal();

    // Ends the modal dialog with result.
    void EndWith(int result);

    // On command 1: the children are asked in creation order whether the
    // dialog may close; the dialog ends with 1 only if all agree.
    virtual void HandleOk();
    // On command 2 and WM_CLOSE: ends with 2, checking nothing.
    virtual void HandleCancel();

    // Moves values between the controls and the data buffer; the base dialog
    // has no data buffer, so each child's exchange moves nothing.
    void ExchangeData(ExchangeDirection direction);

    const std::string& TemplateName() const { return templateName_; }
    bool IsModal() const { return modal_; }

    std::int32_t creationParameter = 0;

protected:
    // On WM_INITDIALOG: binds the children in creation order (status -4 when
    // that fails, otherwise a data exchange into the controls), then the
    // derived class's own set-up. Derived classes call this first.
    virtual void SetUp();

    platform::MessageResult HandleMessage(unsigned message, platform::WordParam word,
                                          platform::LongParam value) override;

private:
    static platform::MessageResult DialogProcedure(platform::WindowHandle dialog, unsigned message,
                                                   platform::WordParam word,
                                                   platform::LongParam value);
    void HandleDeferredFieldError(platform::WindowHandle field);

    std::string templateName_;
    bool modal_ = false;
};
