# Cross-compiling for Windows (i686) with Debian's mingw-w64 (posix threading model).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Floating point in SSE2 registers, as on x86_64: the x87 unit's 80-bit intermediates would
# round differently (0.5 × 0.7 × 100 truncates to 34 there). The installer therefore needs a
# processor with SSE2 (every x86 processor since the Pentium 4 and the Athlon 64).
# The project adds them to every compile (also in a build tree configured before they were
# set); the third-party libraries get them as their initial flags.
set(ARCH_COMPILE_OPTIONS -msse2 -mfpmath=sse)
string(JOIN " " CMAKE_C_FLAGS_INIT ${ARCH_COMPILE_OPTIONS})
set(CMAKE_CXX_FLAGS_INIT "${CMAKE_C_FLAGS_INIT}")
