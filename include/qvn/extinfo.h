// How an element is extracted into another simulator's netlist: the host's extractor
// information, read by extraction and translation alike. No IUnknown: it lives as long as its owner.
#pragma once

#include "qvn/base.h"

struct IKExtractorInfo {
    enum Kind : int32_t {
        NETLISTER = 1,
        TEXT = 2,
        MODEL = 4,
        DEFAULT = 8,
        SHORT = 16,
        OPEN = 32,
        SHORTPAIR = 64,
        SHORTSYM = 128
    };
    virtual HRESULT QVN_STDCALL GetKind(int32_t* out) = 0;                    // 0
    virtual HRESULT QVN_STDCALL GetIndex(int32_t* out) = 0;                   // 1
    virtual HRESULT QVN_STDCALL GetText(const char** out) = 0;                // 2
    virtual HRESULT QVN_STDCALL GetOther(void** out) = 0;                     // 3
    virtual HRESULT QVN_STDCALL GetFlags(int32_t* out) = 0;                   // 4
    virtual HRESULT QVN_STDCALL GetSweep(int32_t* count, double* first, double* last,
                                         int32_t* sweepWord) = 0;             // 5
    virtual HRESULT QVN_STDCALL GetValues(int32_t* count, const double** values) = 0;  // 6
};
