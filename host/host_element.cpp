#include "host_element.h"

#include "qvn/host.h"

namespace standin {

HostElement::HostElement(std::wstring name) : m_Name(std::move(name)) {}

HostElement& HostElement::SetValues(double value, double sim1, double sim2, int32_t simFlags)
{
    m_Value = value;
    m_Sim1 = sim1;
    m_Sim2 = sim2;
    m_SimFlags = simFlags;
    return *this;
}

HostElement& HostElement::SetUnitDisplay(int32_t unitCode, double factor, std::string name)
{
    // A second call with the same unit code replaces that code's factor and name.
    m_Units[unitCode] = {factor, std::move(name)};
    return *this;
}

int32_t HostElement::Property(const std::string& name) const
{
    auto it = m_Properties.find(name);
    // An absent property reads as 0, the same as one stored as 0; GetIntProperty tells the two
    // apart by returning E_FAIL.
    return it == m_Properties.end() ? 0 : it->second;
}

void HostElement::ClearRecords()
{
    // Only the records are cleared; values, properties and unit displays stay.
    m_Posted.clear();
    m_Reports.clear();
    m_Writes.clear();
}

HRESULT QVN_STDCALL HostElement::QueryInterface(REFIID riid, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    // Each interface is this same object seen through another base, and IKUnitDisplay needs both
    // the settings and the unit display to be offered.
    if (riid == qvn::kIID_IUnknown)
        *out = static_cast<IKElectModInterface*>(this);
    else if (riid == qvn::kIID_IKElementMessages && m_OfferMessages)
        *out = static_cast<IKElementMessages*>(this);
    else if (riid == qvn::kIID_IKElementProperties && m_OfferProperties)
        *out = static_cast<IKElementProperties*>(this);
    else if (riid == qvn::kIID_IKSimSettings && m_OfferSettings)
        *out = static_cast<IKSimSettings*>(this);
    else if (riid == qvn::kIID_IKUnitDisplay && m_OfferSettings && m_OfferUnitDisplay)
        *out = static_cast<IKUnitDisplay*>(this);
    if (!*out) return E_NOINTERFACE;
    // Each successful query takes one reference.
    AddRef();
    return S_OK;
}

HRESULT QVN_STDCALL HostElement::GetName(const wchar_t** name)
{
    if (!name) return E_POINTER;
    *name = m_Name.c_str();
    return S_OK;
}

HRESULT QVN_STDCALL HostElement::ReportWarning(const wchar_t* text)
{
    // Warnings are recorded as never fatal, while errors carry the fatal flag they were given; a
    // null text is stored as empty.
    m_Reports.push_back({text ? text : L"", true, false});
    return S_OK;
}

HRESULT QVN_STDCALL HostElement::ReportError(const wchar_t* text, bool fatal)
{
    m_Reports.push_back({text ? text : L"", false, fatal});
    return S_OK;
}

HRESULT QVN_STDCALL HostElement::GetValue(double* value)
{
    if (!value) return E_POINTER;
    *value = m_Value;
    return S_OK;
}

HRESULT QVN_STDCALL HostElement::PostMessage(int32_t kind, int32_t code, const wchar_t* text)
{
    m_Posted.push_back({kind, code, text ? text : L""});
    return S_OK;
}

HRESULT QVN_STDCALL HostElement::GetIntProperty(const char* name, int32_t* value)
{
    if (!name || !value) return E_POINTER;
    // While the throw option is set, every read throws KFatalErrorExcept before the property is
    // looked up.
    if (m_ThrowOnProperty) throw KFatalErrorExcept("The element lost its properties");
    auto it = m_Properties.find(name);
    if (it == m_Properties.end()) return E_FAIL;
    *value = it->second;
    return S_OK;
}

HRESULT QVN_STDCALL HostElement::SetIntProperty(const char* name, int32_t value)
{
    if (!name) return E_POINTER;
    // Each write is logged in order, even one that repeats the stored value, and the stored value
    // is then overwritten.
    m_Writes.emplace_back(name, value);
    m_Properties[name] = value;
    return S_OK;
}

HRESULT QVN_STDCALL HostElement::GetSimValue1(double* value)
{
    *value = m_Sim1;
    return S_OK;
}

HRESULT QVN_STDCALL HostElement::GetSimValue2(double* value)
{
    *value = m_Sim2;
    return S_OK;
}

HRESULT QVN_STDCALL HostElement::GetSimFlags(int32_t* flags)
{
    *flags = m_SimFlags;
    return S_OK;
}

HRESULT QVN_STDCALL HostElement::GetTemperature(double* kelvin)
{
    // When the temperature fails, the output is left untouched.
    if (m_TemperatureFails) return E_FAIL;
    *kelvin = m_Temperature;
    return S_OK;
}

HRESULT QVN_STDCALL HostElement::GetUnitName(int32_t unitCode, const char** name)
{
    auto it = m_Units.find(unitCode);
    if (it == m_Units.end()) return E_FAIL;
    *name = it->second.second.c_str();
    return S_OK;
}

HRESULT QVN_STDCALL HostElement::ToDisplayValue(int32_t unitCode, double value, double* shown)
{
    auto it = m_Units.find(unitCode);
    if (it == m_Units.end()) return E_FAIL;
    *shown = value * it->second.first;
    return S_OK;
}

}  // namespace standin
