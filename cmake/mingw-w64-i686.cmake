# Cross-builds the Windows programs for 32-bit Windows (XP and later), which
# 64-bit Windows runs as well.
set(MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
