// The linear aggregate model as the host walks it: its components, flattened through nested
// aggregates or top level only. The identifier is in qvn/iids.h.
#pragma once

#include "qvn/aggregate.h"
#include "qvn/iids.h"

struct IKAgregateModel : IUnknown {
    virtual HRESULT QVN_STDCALL GetNextComponent(IKModelComponent** inout) = 0;  // 3
    virtual HRESULT QVN_STDCALL GetNextTopLevel(IKModelComponent** inout) = 0;   // 4
};
