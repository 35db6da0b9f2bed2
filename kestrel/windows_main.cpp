// kestrel on Windows: the program's logic on the real windowing system, its
// menu and dialog template compiled into the program from resources/kestrel.rc.

#include "validator_test_app.h"

int main() {
    return RunKestrel();
}
