// What a pass over the grid resolves once per parameter value, so that its writes store directly.
#pragma once

#include <cstdint>

#include "foundation/complex.h"
#include "foundation/numeric.h"
#include "framework/vardim.h"
#include "qvn/paramdef.h"

namespace qvn {

class KParameterData;

// A pass over the grid writes every value at every point. What such a write checks and finds
// that stays fixed for the pass (the definition's type and flags, the container, the ownership)
// is resolved once per value into a plan; while the write epoch is the plan's, the Store members
// store with it directly. Wherever a check would fail or report they answer false, and the
// caller takes the full setter, so the outcome is the setter's in every case.
struct KWritePlan {
    enum : uint8_t {
        kSetReal = 1,    // SetReal's checks pass: its container is real and owned
        kSetInt = 2,     // SetInt's checks pass
        kReadsInt = 4,   // GetInt's type test passes (for the change flag)
        kSetCmplx = 8,   // SetCmplx's checks pass: its container is complex and owned
        kSetText = 16,   // SetText's type test passes
        kWalked = 32,    // a parameter walk reports nothing: the value is there and valid
        kQuietText = 64,  // SetString tells nobody: no report, no owner to notify
    };
    KParameterData* value = nullptr;
    KRealParameter::Layout real{};
    KCmplxParameter::Layout cmplx{};
    bool* changed = nullptr;  // the change flag that the value's SetReal and SetInt keep
    int32_t type = kParamTypeEndMarker;  // as GetType and GetFlags answer
    int32_t flags = 0;
    uint8_t can = 0;

    template <class T>
    static T* Slot(const typename KVarDimDataT<T>::Layout& l, const KSweepIndex& at)
    {
        const auto i = static_cast<uint32_t>(at.i);
        const auto j = static_cast<uint32_t>(at.j);
        return i < l.limit1 && j < l.limit2 ? l.start + (i * l.stride1 + j * l.stride2) : nullptr;
    }
    bool StoreReal(const KSweepIndex& at, double v) const
    {
        if (!(can & kSetReal)) return false;
        double* slot = Slot<double>(real, at);
        if (!slot) return false;
        // Exact equality: a NaN always counts as a change.
        if (changed && !*changed) *changed = !(*slot == v);
        *slot = v;
        return true;
    }
    bool StoreInt(const KSweepIndex& at, int32_t v) const
    {
        if (!(can & kSetInt)) return false;
        double* slot = Slot<double>(real, at);
        if (!slot) return false;
        if (changed && !*changed) {
            int32_t old = 0;
            if (!(can & kReadsInt) || !TryRoundToInt(*slot, old)) return false;
            *changed = old != v;
        }
        *slot = static_cast<double>(v);
        return true;
    }
    bool StoreCmplx(const KSweepIndex& at, const complex& v) const
    {
        if (!(can & kSetCmplx)) return false;
        complex* slot = Slot<complex>(cmplx, at);
        if (!slot) return false;
        *slot = v;
        return true;
    }
};

}  // namespace qvn
