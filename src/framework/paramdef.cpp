/*
 * Holds one parameter definition whose texts are pointers owned by the caller, plus a lazily made
 * map of enumeration choices added at run time that takes priority over the static choice array.
 * Name and index lookups consult the added choices first and then fall back to the static names.
 * Flag and type changes also invalidate the write plans. The interface getters always answer S_OK
 * except for enumeration lookups that find nothing.
 */
#include "framework/paramdef.h"

#include <map>
#include <new>
#include <string>
#include <string_view>

#include "framework/check_sites.h"
#include "framework/write_epoch.h"

namespace qvn {

// Both maps are updated together by AddEnum. The transparent comparator lets GetEnumIndex look up
// a wstring_view without building a std::wstring.
struct KParamDef::AddedEnums {
    std::map<std::wstring, int32_t, std::less<>> byName;
    std::map<int32_t, std::wstring> byIndex;
};

// Delegates to the full constructor with a null name, type Real, unit 15 and no choices. A getter
// of the source that leaves its out-value unwritten leaves these starting values in place.
KParamDef::KParamDef(IKParamDef* source)
    : KParamDef(nullptr, Real, 15, 0, nullptr, nullptr, 0, nullptr)
{
    // The source's text pointers are stored as they are, so the source must outlive this
    // definition.
    source->GetName(&m_Name);
    source->GetDefault(&m_Default);
    source->GetDescription(&m_Description);
    source->GetUnitType(&m_UnitType);
    source->GetType(&m_Type);
    source->GetFlags(&m_Flags);
}

KParamDef::~KParamDef() { delete m_Added; }

HRESULT QVN_STDCALL KParamDef::QueryInterface(REFIID riid, void** out)
{
    // The three identifiers all give the same IKParamDef2 pointer, and no count is kept because
    // AddRef and Release return constants.
    if (!Check(out != nullptr, sites::kParamDefQueryOut)) return E_POINTER;
    if (riid == kIID_IKParamDef || riid == kIID_IKParamDef2 || riid == kIID_IUnknown) {
        *out = static_cast<IKParamDef2*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT QVN_STDCALL KParamDef::GetName(const wchar_t** out)
{
    *out = m_Name;
    return S_OK;
}

HRESULT QVN_STDCALL KParamDef::GetDefault(const wchar_t** out)
{
    *out = m_Default;
    return S_OK;
}

HRESULT QVN_STDCALL KParamDef::GetDescription(const wchar_t** out)
{
    *out = m_Description;
    return S_OK;
}

HRESULT QVN_STDCALL KParamDef::GetUnitType(int32_t* out)
{
    *out = m_UnitType;
    return S_OK;
}

HRESULT QVN_STDCALL KParamDef::GetType(int32_t* out)
{
    *out = m_Type;
    return S_OK;
}

HRESULT QVN_STDCALL KParamDef::GetFlags(int32_t* out)
{
    *out = m_Flags;
    return S_OK;
}

HRESULT QVN_STDCALL KParamDef::SetFlags(int32_t flags)
{
    m_Flags = flags;
    // SetType does the same, so any change of flags or type invalidates the write plans.
    InvalidateWritePlans();
    return S_OK;
}

HRESULT QVN_STDCALL KParamDef::SetDefault(const wchar_t* text)
{
    // The pointer is kept, not copied, so the caller's text must stay alive as long as the
    // definition.
    m_Default = text;
    return S_OK;
}

HRESULT QVN_STDCALL KParamDef::GetNumbEnums(int32_t* out)
{
    *out = m_EnumCount;
    return S_OK;
}

HRESULT QVN_STDCALL KParamDef::GetEnumName(int32_t index, const wchar_t** out)
{
    // An added choice at an index inside the static range overrides the static name. For example,
    // with 3 static choices, AddEnum(1, L"x") makes GetEnumName(1) answer "x".
    if (m_Added) {
        auto it = m_Added->byIndex.find(index);
        if (it != m_Added->byIndex.end()) {
            *out = it->second.c_str();
            return S_OK;
        }
    }
    if (index >= 0 && index < m_EnumCount) {
        *out = m_EnumNames[index];
        return S_OK;
    }
    *out = L"?";
    return E_FAIL;
}

HRESULT QVN_STDCALL KParamDef::GetEnumIndex(const wchar_t* text, int32_t* out)
{
    const std::wstring_view wanted(text);
    if (m_Added) {
        auto it = m_Added->byName.find(wanted);
        if (it != m_Added->byName.end()) {
            *out = it->second;
            return S_OK;
        }
    }
    int32_t count = 0;
    GetNumbEnums(&count);
    // Only indices 0 to count-1 are scanned here. An added choice outside that range is found only
    // through byName above.
    for (int32_t i = 0; i < count; ++i) {
        // Through the virtual getter, so that a choice renamed by AddEnum is seen by its new name.
        const wchar_t* name = nullptr;
        GetEnumName(i, &name);
        if (name && wanted == name) {
            *out = i;
            return S_OK;
        }
    }
    // On a miss, *out is left untouched.
    return E_FAIL;
}

HRESULT QVN_STDCALL KParamDef::AddEnum(int32_t index, const wchar_t* text)
{
    // No exception may cross the interface, so an allocation failure becomes E_OUTOFMEMORY and
    // anything else becomes E_FAIL.
    try {
        if (!m_Added) m_Added = new AddedEnums;
        std::wstring name(text);
        m_Added->byName.insert_or_assign(name, index);
        m_Added->byIndex.insert_or_assign(index, std::move(name));
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

void KParamDef::SetType(int32_t type)
{
    m_Type = type;
    InvalidateWritePlans();
}

}  // namespace qvn
