// A host module built as a real Windows DLL: each of its exports calls the function that the
// stand-in host's executable serves under the export's name, so that the host's state stays
// in the executable, as the real host's state stays in its process.
#pragma once

#include "qvn/host.h"

// Served by the executable after loading the module; a null name forgets everything served.
extern "C" typedef void(QVN_STDCALL* PFN_StandinServe)(const char* name, void* function);

namespace standin_module {
void* Served(const char* name);
}

#define QVN_MODULE_EXPORT extern "C" __declspec(dllexport)

// An export that forwards its arguments to what is served under its name, or answers
// `fallback` when nothing is.
#define QVN_SERVED_EXPORT(ret, name, params, args, fallback)                   \
    QVN_MODULE_EXPORT ret QVN_STDCALL name params                            \
    {                                                                          \
        using Fn = ret(QVN_STDCALL*) params;                                   \
        void* f = standin_module::Served(#name);                               \
        return f ? reinterpret_cast<Fn>(f) args : fallback;                    \
    }
