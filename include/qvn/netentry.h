// The host's side of netlisting one element: the element with its parameters, nodes and
// message sink, the description of the netlist entry being written with its named values,
// and a value that an object may offer. Pointers handed out are lent, not referenced.
#pragma once

#include "qvn/base.h"
#include "qvn/params.h"

namespace qvn {
inline constexpr GUID kIID_IKEntryValue = MakeGuid(0x4A83D709, 0x2648, 0x44C7, 0xA11F841936BAD34Dull);
}  // namespace qvn

// Where the messages about a netlisted element go.
struct IKNetlistMessageSink : IUnknown {
    virtual HRESULT QVN_STDCALL Warning(const wchar_t* text) = 0;               // 3
    virtual HRESULT QVN_STDCALL Error(const wchar_t* text, int32_t fatal) = 0;  // 4
};

// A host element as a netlister reads it.
struct IKNetlistElement : IUnknown {
    virtual HRESULT QVN_STDCALL GetParamList(IKEnumParamData** out) = 0;         // 3
    virtual HRESULT QVN_STDCALL GetNodeCount(int32_t* out) = 0;                  // 4
    virtual HRESULT QVN_STDCALL GetNodeNumber(int32_t index, int32_t* out) = 0;  // 5
    virtual HRESULT QVN_STDCALL GetIdText(const char** out) = 0;                 // 6
    virtual HRESULT QVN_STDCALL GetMessageSink(IKNetlistMessageSink** out) = 0;  // 7
};

// Named real values of a netlist entry.
struct IKNetlistValueList : IUnknown {
    virtual HRESULT QVN_STDCALL GetValue(const char* name, double* out) = 0;  // 3
};

// The description of the netlist entry being written.
struct IKNetlistEntryDesc : IUnknown {
    virtual HRESULT QVN_STDCALL GetSimulationType(int32_t* out) = 0;         // 3
    virtual HRESULT QVN_STDCALL GetSourceFrequency(double* out) = 0;         // 4
    virtual HRESULT QVN_STDCALL GetEntryNumber(int32_t* out) = 0;            // 5
    virtual HRESULT QVN_STDCALL GetValueList(IKNetlistValueList** out) = 0;  // 6
    virtual HRESULT QVN_STDCALL GetText1(const char** out) = 0;              // 7
    virtual HRESULT QVN_STDCALL GetText2(const char** out) = 0;              // 8
    virtual HRESULT QVN_STDCALL Ask(int32_t value) = 0;                      // 9
    virtual HRESULT QVN_STDCALL AskPair(int32_t first, int32_t second) = 0;  // 10
    virtual HRESULT QVN_STDCALL Allows(int32_t value) = 0;                   // 11
    virtual HRESULT QVN_STDCALL Tell(int32_t first, int32_t second) = 0;     // 12
};

// A value that an object offers under kIID_IKEntryValue.
struct IKEntryValue : IUnknown {
    virtual HRESULT QVN_STDCALL GetValue(int32_t* out) = 0;  // 3
};
