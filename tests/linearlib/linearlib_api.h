// The linear test library's entry table: how often each model computed a Y matrix, and the
// data-cache entry name of its disk-cache models.
#pragma once

#include "qvn/base.h"

// What the shell of the model LNSHELL answers.
inline constexpr HRESULT kShellAnswer = 0x00040123;

enum LinearModelKind {
    kLinBranch = 0,
    kLinCache = 1,
    kLinDisk = 2,
    kLinDiskUnversioned = 3,
    kLinAggregate = 4,
    kLinDiskTwin = 5,
    kLinKinds = 6
};

struct LinearLibApi {
    int (*computes)(int kind);  // ComputeYMatrix calls since the last clear
    void (*clear)();
    int (*liveModels)();
};

extern "C" typedef const LinearLibApi* (*PFN_LinearLibEntry)();
