// The entry function of a test library, the one name it exports for the tests to find.
#pragma once

#ifdef _WIN32
#  define QVN_LIBRARY_ENTRY extern "C" __declspec(dllexport)
#else
#  define QVN_LIBRARY_ENTRY extern "C" __attribute__((visibility("default")))
#endif
