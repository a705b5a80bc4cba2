// A parameter definition as the host sees it: IKParamDef2 over IKParamDef, one chain of
// slots in the host's order. Integers and enumerations are held as doubles by the values.
#pragma once

#include "qvn/base.h"

namespace qvn {
inline constexpr GUID kIID_IKParamDef = MakeGuid(0x5B0B39C4, 0xDA25, 0x11D1, 0x9C8A00A0C982B3B6ull);
inline constexpr GUID kIID_IKParamDef2 = MakeGuid(0x08CDD8A4, 0x3F48, 0x4050, 0xA04B5F473FF86705ull);
}  // namespace qvn

struct IKParamDef : IUnknown {
    // Parameter type codes; 7 ends a definition array and has no name.
    enum ParamType : int32_t {
        Real = 0,
        Complex = 1,
        Integer = 2,
        String = 3,
        ElementName = 4,
        DataModel = 5,
        InfoString = 6,
        Enumeration = 8,
        RealVector = 9,
        FileName = 10,
    };

    virtual HRESULT QVN_STDCALL GetName(const wchar_t** out) = 0;                      // 3
    virtual HRESULT QVN_STDCALL GetDefault(const wchar_t** out) = 0;                   // 4
    virtual HRESULT QVN_STDCALL GetDescription(const wchar_t** out) = 0;               // 5
    virtual HRESULT QVN_STDCALL GetUnitType(int32_t* out) = 0;                         // 6
    virtual HRESULT QVN_STDCALL GetType(int32_t* out) = 0;                             // 7
    virtual HRESULT QVN_STDCALL GetFlags(int32_t* out) = 0;                            // 8
    virtual HRESULT QVN_STDCALL SetFlags(int32_t flags) = 0;                           // 9
    virtual HRESULT QVN_STDCALL SetDefault(const wchar_t* text) = 0;                   // 10
    virtual HRESULT QVN_STDCALL GetNumbEnums(int32_t* out) = 0;                        // 11
    virtual HRESULT QVN_STDCALL GetEnumName(int32_t index, const wchar_t** out) = 0;   // 12
};

struct IKParamDef2 : IKParamDef {
    virtual HRESULT QVN_STDCALL GetEnumIndex(const wchar_t* text, int32_t* out) = 0;  // 13
    virtual HRESULT QVN_STDCALL AddEnum(int32_t index, const wchar_t* text) = 0;      // 14
};

namespace qvn {
// Flags of a definition that the framework reads.
inline constexpr int32_t kParamFlagFreeVectorLength = 0x2000;
inline constexpr int32_t kParamFlagSingleValued = 0x400000;
inline constexpr int32_t kParamFlagBinning = 0x800000;
// The type code of the marker that ends a definition array.
inline constexpr int32_t kParamTypeEndMarker = 7;
}  // namespace qvn
