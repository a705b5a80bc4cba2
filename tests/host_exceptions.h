// Whether an exception thrown by the stand-in host's code can reach a library's handlers.
#pragma once

#include <gtest/gtest.h>

// Each library links its C++ runtime in statically. Natively the unwinder finds every loaded
// module's tables through the dynamic loader, and on x86_64 Windows through the system's
// function tables, so an exception from the host's code unwinds through a library's frames to
// its catch clauses. The 32-bit mingw-w64 runtime unwinds with DWARF-2 tables that each module
// registers with its own copy of the runtime: the thrower's copy finds no frame of the library
// and calls terminate. Exceptions thrown and caught inside the library are not affected.
#if defined(_WIN32) && !defined(__SEH__)
#define SKIP_UNLESS_HOST_EXCEPTIONS_REACH_THE_LIBRARY()                                              \
    GTEST_SKIP() << "on 32-bit Windows an exception thrown by the host's code cannot unwind into a " \
                    "library with its own statically linked DWARF-2 runtime"
#else
#define SKIP_UNLESS_HOST_EXCEPTIONS_REACH_THE_LIBRARY() static_cast<void>(0)
#endif
