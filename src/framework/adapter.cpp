/*
 * KElectModAdapter forwards reference counting and element queries to the wrapped m_pElement,
 * answering E_FAIL or a count of 0 when there is none, and passes warnings and errors on to
 * m_pOwner. KModelSubstrate is a model component that builds its own parameter definition and a
 * parameter-data object over the component's parameter list, and deletes both in its destructor.
 */
#include "framework/adapter.h"

#include "framework/check_sites.h"
#include "framework/lnaggregate.h"
#include "framework/paramarray.h"
#include "framework/paramdata.h"
#include "framework/paramdef.h"

namespace qvn {

namespace {
// The substrate's own definition; final, so that it is deleted as what it is.
class KSubstrateDef final : public KParamDef {
public:
    KSubstrateDef()
        : KParamDef(L"ParamSet", IKParamDef::DataModel, 16, 0x22, L"", L"A set of parameters for a model", 0, nullptr)
    {
    }
};
}  // namespace

// KElectModAdapter

HRESULT QVN_STDCALL KElectModAdapter::QueryInterface(REFIID riid, void** out)
{
    return m_pElement ? m_pElement->QueryInterface(riid, out) : E_FAIL;
}

ULONG QVN_STDCALL KElectModAdapter::AddRef() { return m_pElement ? m_pElement->AddRef() : 0; }

ULONG QVN_STDCALL KElectModAdapter::Release()
{
    // After Release, the element is forgotten, so any further call through the adapter fails or
    // answers 0. The count returned is the one the element reports.
    if (!m_pElement) return 0;
    const ULONG count = m_pElement->Release();
    m_pElement = nullptr;
    return count;
}

HRESULT QVN_STDCALL KElectModAdapter::GetName(const wchar_t** name)
{
    return m_pElement ? m_pElement->GetName(name) : E_FAIL;
}

HRESULT QVN_STDCALL KElectModAdapter::ReportWarning(const wchar_t* text)
{
    if (!m_pOwner) return E_FAIL;
    m_pOwner->ReportWarning(text);
    return S_OK;
}

HRESULT QVN_STDCALL KElectModAdapter::ReportError(const wchar_t* text, bool fatal)
{
    if (!m_pOwner) return E_FAIL;
    // The fatal flag chooses which owner report is used.
    if (fatal)
        m_pOwner->ReportFatalError(text);
    else
        m_pOwner->ReportError(text);
    return S_OK;
}

HRESULT QVN_STDCALL KElectModAdapter::IsDirty() { return m_pElement ? m_pElement->IsDirty() : E_FAIL; }
HRESULT QVN_STDCALL KElectModAdapter::GetValue(double* value) { return m_pElement ? m_pElement->GetValue(value) : E_FAIL; }
HRESULT QVN_STDCALL KElectModAdapter::ElementReserved8(void* argument) { return m_pElement ? m_pElement->ElementReserved8(argument) : E_FAIL; }
HRESULT QVN_STDCALL KElectModAdapter::ShouldCache() { return m_pElement ? m_pElement->ShouldCache() : E_FAIL; }

HRESULT QVN_STDCALL KElectModAdapter::PostMessage(int32_t kind, void*, void*)
{
    // Only kinds 0 to 2 pass the checks. An out-of-range kind is reported but still answers S_OK,
    // and both pointer arguments are ignored.
    if (!m_pOwner) return E_FAIL;
    Check(kind >= 0, sites::kAdapterMessageLow);
    Check(kind < 3, sites::kAdapterMessageHigh);
    return S_OK;
}

// KModelSubstrate

KModelSubstrate::KModelSubstrate(const wchar_t* name, KModelComponent** listHead)
    : KModelComponent(name, listHead, -1, -1, -1, -1, -1, -1, -1, -1, false)
{
    // The definition must exist first, because the data object is built over it.
    m_pSubstrateDef = new KSubstrateDef();
    // The list stays the component's: the value only refers to it.
    m_pSubstrateData = new KParameterData(m_pSubstrateDef, nullptr, static_cast<IKEnumParamData*>(m_pParams), false);
}

KModelSubstrate::~KModelSubstrate()
{
    // The data is deleted first because it refers to the definition. The cast deletes the
    // definition as its concrete type.
    delete m_pSubstrateData;
    m_pSubstrateData = nullptr;
    delete static_cast<KSubstrateDef*>(m_pSubstrateDef);
    m_pSubstrateDef = nullptr;
}

IKParamDef* KModelSubstrate::SubstrateDef() const { return m_pSubstrateDef; }
IKParameterData* KModelSubstrate::SubstrateData() const { return m_pSubstrateData; }

}  // namespace qvn
