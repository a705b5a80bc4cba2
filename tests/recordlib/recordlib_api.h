// The record test library's entry table: what the tests control of it and read from it beside
// the records that it attaches.
#pragma once

#include "qvn/base.h"

struct RecordLibApi {
    void (*setModelMode)(int mode);
    int (*liveModels)();
    int (*modelsMade)();
    // Gives the record RLDELEG a delegate at position 0 to 3 (null removes it).
    void (*setDelegate)(int index, IUnknown* delegate);
};

extern "C" typedef const RecordLibApi* (*PFN_RecordLibEntry)();
