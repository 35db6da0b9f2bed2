#pragma once

// What the tests of the Windows build ask of the Win32 backend beyond the
// seam: faults to simulate, and what the platform did that a window cannot
// show afterwards. The programs never call these.

#include <vector>

namespace win32 {

// The next count memory requests fail.
void FailNextAllocations(int count);

// While set, a modal dialog cannot be made (its run answers -1).
void FailDialogCreation(bool fail);

// The result of every modal dialog run so far, in order.
const std::vector<int>& DialogResults();

// Called with the exit status when the program ends through EndProgram,
// before the process ends.
void SetProgramEndHandler(void (*handler)(int exitCode));

}  // namespace win32
