#include "platform.h"

// The fuzz targets run without a windowing backend; a message box is answered
// with OK at once.
int platform::ShowMessageBox(WindowHandle /*owner*/, const char* /*text*/, const char* /*caption*/,
                             unsigned /*style*/) {
    return IDOK;
}
