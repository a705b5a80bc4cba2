// Parameter values and parameter lists as the host and the library exchange them: a value of
// one parameter read per sweep point (IKParameterData, IKParameterDataEx), the list of an
// element instance's values (IKEnumParamData) and the choice of a binned parameter set
// (IKBinnedParameters). One chain of slots each, in the host's order.
#pragma once

#include "qvn/base.h"

struct IKParamDef;
struct IKEnumParamData;

namespace qvn {
// Two doubles, real part first: the host reads and writes it by that layout.
class complex;

inline constexpr GUID kIID_IKParameterData = MakeGuid(0x5B0B39C8, 0xDA25, 0x11D1, 0x9C8A00A0C982B3B6ull);
inline constexpr GUID kIID_IKParameterDataEx = MakeGuid(0x6FCC5081, 0x31E1, 0x4ECA, 0xAF750C7F67175914ull);
inline constexpr GUID kIID_IKEnumParamData = MakeGuid(0x5B0B39C9, 0xDA25, 0x11D1, 0x9C8A00A0C982B3B6ull);
inline constexpr GUID kIID_IKBinnedParameters = MakeGuid(0x1A5EA8E0, 0xA266, 0x4231, 0xB5EECFC22F351829ull);
}  // namespace qvn

// One point of the two-dimensional sweep grid: i along the first (frequency) sweep, j along
// the second. The same pair also carries a grid size.
struct KSweepIndex {
    int32_t i;
    int32_t j;
    constexpr KSweepIndex(int32_t first = 0, int32_t second = 0) : i(first), j(second) {}
};

struct IKParameterData : IUnknown {
    virtual HRESULT QVN_STDCALL GetUnitType(int32_t* out) = 0;                          // 3
    virtual HRESULT QVN_STDCALL GetType(int32_t* out) = 0;                              // 4
    virtual HRESULT QVN_STDCALL GetName(const wchar_t** out) = 0;                       // 5
    virtual HRESULT QVN_STDCALL GetNumbRows(int32_t* out) = 0;                          // 6
    virtual HRESULT QVN_STDCALL GetNumbCols(int32_t* out) = 0;                          // 7
    virtual HRESULT QVN_STDCALL GetReal(const KSweepIndex& at, double* out) = 0;        // 8
    virtual HRESULT QVN_STDCALL GetCmplx(const KSweepIndex& at, qvn::complex* out) = 0;  // 9
    virtual HRESULT QVN_STDCALL GetInt(const KSweepIndex& at, int32_t* out) = 0;        // 10
    virtual HRESULT QVN_STDCALL GetString(const wchar_t** out) = 0;                     // 11
    virtual HRESULT QVN_STDCALL GetModelData(IKEnumParamData** out) = 0;                // 12
    virtual HRESULT QVN_STDCALL IsChanged() = 0;                                        // 13
    virtual HRESULT QVN_STDCALL SetString(const wchar_t* text) = 0;                     // 14
};

struct IKParameterDataEx : IKParameterData {
    virtual HRESULT QVN_STDCALL GetLinkValue(uint32_t* out) = 0;                 // 15
    virtual HRESULT QVN_STDCALL IsLinkFree() = 0;                                // 16
    virtual HRESULT QVN_STDCALL GetLinkOption(int32_t option, int32_t* out) = 0;  // 17
    virtual HRESULT QVN_STDCALL GetFlags(int32_t* out) = 0;                      // 18
    virtual HRESULT QVN_STDCALL GetUserWord(uint32_t* out) = 0;                  // 19
    virtual HRESULT QVN_STDCALL GetInterfaceValue(IUnknown** out) = 0;           // 20
};

// The parameter list of an element instance, index 0 being its "ID".
struct IKEnumParamData : IUnknown {
    virtual HRESULT QVN_STDCALL Item(int32_t index, IKParameterData** out) = 0;      // 3
    virtual HRESULT QVN_STDCALL Count(int32_t* out) = 0;                             // 4
    virtual HRESULT QVN_STDCALL ItemEx(int32_t index, IKParameterDataEx** out) = 0;  // 5
};

struct IKBinnedParameters : IUnknown {
    virtual HRESULT QVN_STDCALL SetNumbBinValues(int32_t count) = 0;             // 3
    virtual HRESULT QVN_STDCALL SetBinValue(int32_t index, double value) = 0;    // 4
    virtual HRESULT QVN_STDCALL SelectSet() = 0;                                 // 5
    virtual HRESULT QVN_STDCALL GetSelectedSet(int32_t* out) = 0;                // 6
    virtual HRESULT QVN_STDCALL GetErrorText(const char** out) = 0;              // 7
};

namespace qvn {
// Markers of a value that was not given.
inline constexpr double kUnsetReal = 1.7976931348623157e308;
inline constexpr int32_t kUnsetInt = 2147483647;
}  // namespace qvn

static_assert(sizeof(KSweepIndex) == 8, "KSweepIndex is shared with the host");
