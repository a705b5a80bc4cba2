// The aggregate test library's entry table: what the tests control of its models and read
// from them beside the records it attaches.
#pragma once

#include "qvn/params.h"

struct AggregateLogEntry {
    const wchar_t* model;  // the element name of the model class that wrote
    KSweepIndex point;
};

// How the flat model's parameter pass ends at the grid point (1, 0).
enum AggregateThrow { kThrowNone = 0, kThrowStandard = 1, kThrowOther = 2 };

// What the flat model does to diode A's parameter 1 at the grid point (1, 0), before writing.
enum AggregateReshape { kReshapeNone = 0, kReshapeResize = 1, kReshapeReplace = 2 };

struct AggregateLibApi {
    // Every SetComponentParameters call since the last clear, in order.
    int (*logSize)();
    AggregateLogEntry (*logEntry)(int index);
    void (*clearLog)();
    int (*liveModels)();
    void (*setThrow)(int how);
    void (*setReshape)(int how);
};

extern "C" typedef const AggregateLibApi* (*PFN_AggregateLibEntry)();
