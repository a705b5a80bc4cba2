// The epoch of write plans: bumped by every change that can make a resolved write plan stale
// (a container's storage made or given up, a value's container, ownership, type or validity,
// a parameter list's entries, a library definition's type or flags). A plan records the epoch
// it was resolved in and is used only while the epoch is unchanged.
#pragma once

#include <atomic>
#include <cstdint>

namespace qvn {

// Models of several threads bump it at once; another thread's bump only sends a plan back to
// the full setters.
inline constinit std::atomic<uint32_t> g_WriteEpoch{1};

inline void InvalidateWritePlans() { g_WriteEpoch.fetch_add(1, std::memory_order_relaxed); }

}  // namespace qvn
