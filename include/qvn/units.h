// The host's units object, from ICommonObject::GetUnits: the project's current units.
#pragma once

#include "qvn/base.h"

struct IHostUnits {
    // Writes the project's current multiplier of a unit kind; leaves out as it was when the
    // host has none for that kind.
    virtual HRESULT QVN_STDCALL GetCurrentMultiplier(int32_t unitType, int32_t* out) = 0;  // 0
};
