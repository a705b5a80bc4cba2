// The element record as the host sees it: IKElementRecord3 over IKElementRecord2,
// IKElementRecord and IClassFactory, one chain of slots in the host's order.
#pragma once

#include "qvn/base.h"

// A forward declaration is enough, since only pointers to IKParamDef appear in this file.
struct IKParamDef;

namespace qvn {
// Interface IDs the host matches exactly in QueryInterface; changing any part of one breaks the
// lookup.
inline constexpr GUID kIID_IKElementRecord = MakeGuid(0x5B0B39C6, 0xDA25, 0x11D1, 0x9C8A00A0C982B3B6ull);
inline constexpr GUID kIID_IKElementRecord2 = MakeGuid(0x5B0B39D0, 0xDA25, 0x11D1, 0x9C8A00A0C982B3B6ull);
inline constexpr GUID kIID_IKElementRecord3 = MakeGuid(0x188BFB8D, 0x5390, 0x4514, 0xB60BCB1DC43F0245ull);
inline constexpr GUID kIID_IKElectModel = MakeGuid(0x5B0B39C5, 0xDA25, 0x11D1, 0x9C8A00A0C982B3B6ull);
// The standard COM interface ID of IClassFactory.
inline constexpr GUID kIID_IClassFactory = MakeGuid(0x00000001, 0x0000, 0x0000, 0xC000000000000046ull);

// The element flag of an element whose node count comes from the aggregate that uses it.
inline constexpr int32_t kElementFlagDynamicNodes = 0x20000;
inline constexpr GUID kIID_IKElementDelegate = MakeGuid(0xBA4F7897, 0xD347, 0x477D, 0xAB1000798B1F6550ull);
}  // namespace qvn

// Slots start at 5 because IUnknown's three and IClassFactory's CreateInstance and LockServer come
// first; each method's place here is its slot number, so the order must follow the comments.
struct IKElementRecord : IClassFactory {
    virtual HRESULT QVN_STDCALL GetElementType(int32_t* out) = 0;                       // 5
    virtual HRESULT QVN_STDCALL GetNumbNodes(int32_t* out) = 0;                         // 6
    virtual HRESULT QVN_STDCALL GetName(const wchar_t** out) = 0;                       // 7
    virtual HRESULT QVN_STDCALL GetCategory(int32_t levelZB, const wchar_t** out) = 0;  // 8
    virtual HRESULT QVN_STDCALL GetSymbolName(const wchar_t** out) = 0;                 // 9
    virtual HRESULT QVN_STDCALL GetDescription(const wchar_t** out) = 0;                // 10
    virtual HRESULT QVN_STDCALL GetAuxPair(int32_t* first, int32_t* second) = 0;        // 11
    virtual HRESULT QVN_STDCALL GetNumbParamDefs(int32_t* out) = 0;                     // 12
    virtual HRESULT QVN_STDCALL GetParamDef(int32_t index, IKParamDef** out) = 0;       // 13
    virtual HRESULT QVN_STDCALL GetCategoryDepth(int32_t* out) = 0;                     // 14
    virtual HRESULT QVN_STDCALL IsSameCategory(IKElementRecord* other) = 0;             // 15
    virtual HRESULT QVN_STDCALL IsCategoryBefore(IKElementRecord* other) = 0;           // 16
    virtual HRESULT QVN_STDCALL GetNumbInternalNames(int32_t* out) = 0;                 // 17
    virtual HRESULT QVN_STDCALL GetInternalName(int32_t index, const wchar_t** out) = 0;  // 18
    virtual HRESULT QVN_STDCALL GetAuxValue(int32_t* out) = 0;                          // 19
    virtual HRESULT QVN_STDCALL GetAuxKind(int32_t* out) = 0;                           // 20
    virtual HRESULT QVN_STDCALL GetVendor(const wchar_t** out) = 0;                     // 21
    virtual HRESULT QVN_STDCALL GetElementFlags(int32_t* out) = 0;                      // 22
    virtual HRESULT QVN_STDCALL SetName(const wchar_t* name) = 0;                       // 23
    virtual HRESULT QVN_STDCALL GetTag(const wchar_t** out) = 0;                        // 24
    virtual HRESULT QVN_STDCALL SetTag(const wchar_t* tag) = 0;                         // 25
    // The last slot of IKElementRecord; IKElementRecord2 continues at 27.
    virtual HRESULT QVN_STDCALL GetDelegateObject(IUnknown** out) = 0;                  // 26
};

// Each derived record only appends slots after its base's last one, so the inheritance chain fixes
// the full table order the host expects.
struct IKElementRecord2 : IKElementRecord {
    virtual HRESULT QVN_STDCALL GetComment(const wchar_t** out) = 0;  // 27
};

// Appends slots 28 to 31 after the single slot of IKElementRecord2.
struct IKElementRecord3 : IKElementRecord2 {
    virtual HRESULT QVN_STDCALL GetNumbOpPoints(int32_t* out) = 0;                          // 28
    virtual HRESULT QVN_STDCALL GetOpPointName(int32_t indexZB, const wchar_t** out) = 0;   // 29
    virtual HRESULT QVN_STDCALL GetOpPointValue(int32_t indexZB, int32_t* out) = 0;         // 30
    virtual HRESULT QVN_STDCALL GetOpPointFlags(int32_t indexZB, int32_t* out) = 0;         // 31
};

// What a record asks of its third delegate: the object that GetDelegateObject hands out.
struct IKElementDelegate : IUnknown {
    // Its only slot comes directly after IUnknown's three.
    virtual HRESULT QVN_STDCALL GetDelegateObject(IUnknown** out) = 0;  // 3
};
