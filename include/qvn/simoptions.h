// A set of the host's options of one target simulator: named values read as VARIANTs.
#pragma once

#include "qvn/base.h"

struct IUserOptions : IUnknown {
    // The value of the option named by a BSTR variant; fails when the set has no such option.
    virtual HRESULT QVN_STDCALL GetValue(VARIANT name, VARIANT* value) = 0;  // 3
};

// The exports of the host's simulator libraries that hand out their option sets.
typedef HRESULT(QVN_STDCALL* PFN_QVN_GetOptions)(uint32_t context, IUserOptions** out);
