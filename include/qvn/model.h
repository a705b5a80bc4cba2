// The electrical model as the host sees it, its extraction interface, and the host element
// that a model is initialised with (with its message service, properties and simulation
// settings). Slot orders are the host's; unnamed slots are placeholders whose argument
// words are kept, since a stdcall callee pops them.
#pragma once

#include "qvn/base.h"
#include "qvn/record.h"
#include "qvn/params.h"

#ifdef _WIN32
// The platform's headers rename these to their A/W forms; here they are interface operations.
#  undef PostMessage
#  undef SendMessage
#endif

struct IKNetlistBuilder;
struct IKElectModInterface;

namespace qvn {
// kIID_IKElectModel is declared with the element record, whose class factory hands it out.
inline constexpr GUID kIID_IKElectModel2 = MakeGuid(0x046C20DF, 0x20F5, 0x4D3B, 0xAAA5DC77267620EEull);
inline constexpr GUID kIID_IKExtract_Model = MakeGuid(0x887DDBB2, 0x5426, 0x43C7, 0xB771827DE455B4A2ull);
inline constexpr GUID kIID_IKExtract_ModelEx = MakeGuid(0x372589AD, 0x6F3A, 0x4B19, 0x8DEDF09F8F5ADF72ull);
inline constexpr GUID kIID_IKElementMessages = MakeGuid(0x4ED61460, 0x74B5, 0x46BA, 0x88BAC7E91D7A6645ull);
inline constexpr GUID kIID_IKElementProperties = MakeGuid(0x76D9A35C, 0xF618, 0x40C9, 0xA64434DB76104C56ull);
inline constexpr GUID kIID_IKSimSettings = MakeGuid(0x0771821B, 0xF207, 0x4588, 0x954151FEE9F68D2Dull);
inline constexpr GUID kIID_IKUnitDisplay = MakeGuid(0xE877DA22, 0x57F4, 0x4E65, 0x9B3B3887E7811D0Aull);
inline constexpr GUID kIID_IKTabularData = MakeGuid(0xEE4D05C1, 0x7BED, 0x11D2, 0x9CDA00A0C982B3B6ull);
// Further element interfaces that models may fetch and pass on; the library calls none of their slots.
inline constexpr GUID kIID_IKElementExt = MakeGuid(0xEE4D04FF, 0x7BED, 0x11D2, 0x9CDA00A0C982B3B6ull);
inline constexpr GUID kIID_IKElementService = MakeGuid(0xF87C5F3E, 0x093C, 0x485A, 0xB12FA7A4C3CBA3BDull);
}  // namespace qvn

// The model interface; IKElectModel2 adds an identifier, not slots.
struct IKElectModel : IUnknown {
    virtual HRESULT QVN_STDCALL IsPassive() = 0;                                              // 3
    virtual HRESULT QVN_STDCALL IsNoiseless() = 0;                                            // 4
    virtual HRESULT QVN_STDCALL FinishConstruction() = 0;                                     // 5: 1 = unusable
    virtual HRESULT QVN_STDCALL Initialize(IKParameterData* sweep, IKEnumParamData* params,
                                           IKElectModInterface* element) = 0;                 // 6
    virtual HRESULT QVN_STDCALL GetYMatrix(const KSweepIndex* point, qvn::complex*** rows,
                                           int32_t* size) = 0;                                // 7
    virtual HRESULT QVN_STDCALL GetNoiseMatrix(const KSweepIndex* point, qvn::complex*** rows,
                                               int32_t* size) = 0;                            // 8
    virtual HRESULT QVN_STDCALL ResetWarnings() = 0;                                          // 9
};
using IKElectModel2 = IKElectModel;

struct IKExtract_Model : IUnknown {
    virtual HRESULT QVN_STDCALL CanExtract() = 0;                                                     // 3
    virtual HRESULT QVN_STDCALL ExtractModel(IKNetlistBuilder* builder, int32_t level, IUnknown* callback) = 0;  // 4
    virtual HRESULT QVN_STDCALL GetNumbLevels(int32_t* n) = 0;                                        // 5
    virtual HRESULT QVN_STDCALL GetLevelName(int32_t level, const char** name) = 0;                   // 6
    virtual HRESULT QVN_STDCALL ExtractReserved7() = 0;                                               // 7
    virtual HRESULT QVN_STDCALL ExtractReserved8(void*, void*, void*, void*) = 0;                     // 8
    virtual HRESULT QVN_STDCALL ExtractReserved9(void*, void*, void*) = 0;                            // 9
    virtual HRESULT QVN_STDCALL ExtractReserved10(void*, void*) = 0;                                  // 10
    virtual HRESULT QVN_STDCALL ExtractReserved11(void*, void*, void*) = 0;                           // 11
};

struct IKExtract_ModelEx : IKExtract_Model {
    virtual HRESULT QVN_STDCALL CanExtractEx(IUnknown* option) = 0;  // 12
    virtual HRESULT QVN_STDCALL ExtractReserved13(void*, void*) = 0;  // 13
};

// The host element a model instance belongs to.
struct IKElectModInterface : IUnknown {
    virtual HRESULT QVN_STDCALL GetName(const wchar_t** name) = 0;               // 3
    virtual HRESULT QVN_STDCALL ReportWarning(const wchar_t* text) = 0;          // 4
    virtual HRESULT QVN_STDCALL ReportError(const wchar_t* text, bool fatal) = 0;  // 5
    virtual HRESULT QVN_STDCALL IsDirty() = 0;                                   // 6
    virtual HRESULT QVN_STDCALL GetValue(double* value) = 0;                     // 7
    virtual HRESULT QVN_STDCALL ElementReserved8(void* argument) = 0;            // 8
    virtual HRESULT QVN_STDCALL ShouldCache() = 0;                               // 9
};

// Message kinds of PostMessage.
namespace qvn {
inline constexpr int32_t kMessageError = 0;
inline constexpr int32_t kMessageWarning = 1;
inline constexpr int32_t kMessageInfo = 2;
}  // namespace qvn

struct IKElementMessages : IUnknown {
    virtual HRESULT QVN_STDCALL MessagesReserved3() = 0;
    virtual HRESULT QVN_STDCALL MessagesReserved4() = 0;
    virtual HRESULT QVN_STDCALL MessagesReserved5() = 0;
    virtual HRESULT QVN_STDCALL MessagesReserved6() = 0;
    virtual HRESULT QVN_STDCALL MessagesReserved7() = 0;
    virtual HRESULT QVN_STDCALL MessagesReserved8() = 0;
    virtual HRESULT QVN_STDCALL MessagesReserved9() = 0;
    virtual HRESULT QVN_STDCALL MessagesReserved10() = 0;
    virtual HRESULT QVN_STDCALL MessagesReserved11() = 0;
    virtual HRESULT QVN_STDCALL MessagesReserved12() = 0;
    virtual HRESULT QVN_STDCALL PostMessage(int32_t kind, int32_t code, const wchar_t* text) = 0;  // 13
};

struct IKElementProperties : IUnknown {
    virtual HRESULT QVN_STDCALL PropertiesReserved3() = 0;
    virtual HRESULT QVN_STDCALL PropertiesReserved4() = 0;
    virtual HRESULT QVN_STDCALL PropertiesReserved5() = 0;
    virtual HRESULT QVN_STDCALL PropertiesReserved6() = 0;
    virtual HRESULT QVN_STDCALL PropertiesReserved7() = 0;
    virtual HRESULT QVN_STDCALL PropertiesReserved8() = 0;
    virtual HRESULT QVN_STDCALL PropertiesReserved9() = 0;
    virtual HRESULT QVN_STDCALL GetIntProperty(const char* name, int32_t* value) = 0;  // 10: S_OK when it exists
    virtual HRESULT QVN_STDCALL SetIntProperty(const char* name, int32_t value) = 0;   // 11
};

struct IKSimSettings : IUnknown {
    virtual HRESULT QVN_STDCALL GetSimValue1(double* value) = 0;    // 3
    virtual HRESULT QVN_STDCALL GetSimValue2(double* value) = 0;    // 4
    virtual HRESULT QVN_STDCALL GetSimFlags(int32_t* flags) = 0;    // 5
    virtual HRESULT QVN_STDCALL GetTemperature(double* kelvin) = 0;  // 6
};

// Offered by the simulation settings: how the host shows a value of a unit code.
struct IKUnitDisplay : IUnknown {
    virtual HRESULT QVN_STDCALL GetUnitName(int32_t unitCode, const char** name) = 0;              // 3
    virtual HRESULT QVN_STDCALL UnitReserved4() = 0;                                               // 4
    virtual HRESULT QVN_STDCALL ToDisplayValue(int32_t unitCode, double value, double* shown) = 0;  // 5
};
