/*
 * Serves option sets through exported functions in three simulator modules. Each export is one
 * template instance that knows its own name and forwards to the single live SimulatorLibraries,
 * which logs the call and hands out a referenced OptionSet for that name. An OptionSet holds named
 * VARIANT values and logs every name it is asked for.
 */
#include "sim_options.h"

#include <stdexcept>

#include "standin.h"
#include "module_control.h"

namespace standin {

namespace {
// Set by the constructor and cleared by the destructor; while null every export returns E_FAIL.
SimulatorLibraries* g_Libraries = nullptr;

// The name is a template argument, so each export has its own address yet shares one body.
template <const char* const* Name>
HRESULT QVN_STDCALL OptionsExport(uint32_t context, IUserOptions** out)
{
    return g_Libraries ? g_Libraries->Answer(*Name, context, out) : E_FAIL;
}

constexpr const char* kSpice = "QVN_GetSpiceOptions";
constexpr const char* kSpectre = "QVN_GetSpectreOptions";
constexpr const char* kCommon = "QVN_GetCommonOptions";
constexpr const char* kVoran = "QVN_GetVoranOptions";
constexpr const char* kZytrfi = "QVN_GetZYTRFIOptions";

template <const char* const* Name>
std::pair<std::string, void*> Entry()
{
    return {*Name, reinterpret_cast<void*>(&OptionsExport<Name>)};
}
}  // namespace

OptionSet::~OptionSet()
{
    for (auto& [name, value] : m_Values) VariantClear(&value);
}

OptionSet& OptionSet::Put(const std::string& name, VARTYPE type, const std::function<void(VARIANT&)>& fill)
{
    VARIANT v{};
    v.vt = type;
    fill(v);
    // The key widens the name char by char; clearing the old slot frees a replaced string first.
    VARIANT& slot = m_Values[std::wstring(name.begin(), name.end())];
    VariantClear(&slot);
    slot = v;
    return *this;
}

OptionSet& OptionSet::Bool(const std::string& name, VARIANT_BOOL value)
{
    return Put(name, VT_BOOL, [&](VARIANT& v) { v.boolVal = value; });
}
OptionSet& OptionSet::Int(const std::string& name, int32_t value)
{
    return Put(name, VT_I4, [&](VARIANT& v) { v.lVal = value; });
}
OptionSet& OptionSet::Real(const std::string& name, double value)
{
    return Put(name, VT_R8, [&](VARIANT& v) { v.dblVal = value; });
}
OptionSet& OptionSet::Text(const std::string& name, const std::wstring& value)
{
    // The set owns this string and frees it on replace or destruction.
    return Put(name, VT_BSTR, [&](VARIANT& v) { v.bstrVal = SysAllocString(value.c_str()); });
}

HRESULT QVN_STDCALL OptionSet::QueryInterface(REFIID riid, void** out)
{
    if (!out) return E_POINTER;
    if (riid == qvn::kIID_IUnknown) {
        *out = static_cast<IUserOptions*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT QVN_STDCALL OptionSet::GetValue(VARIANT name, VARIANT* value)
{
    if (!value || name.vt != VT_BSTR || !name.bstrVal) return E_INVALIDARG;
    // Logged whether or not the name is found.
    m_Asked.emplace_back(name.bstrVal);
    auto it = m_Values.find(name.bstrVal);
    if (it == m_Values.end()) return DISP_E_BADVARTYPE;
    *value = it->second;
    // Strings are duplicated so the caller owns its copy; other types are copied as they stand.
    if (value->vt == VT_BSTR) value->bstrVal = SysAllocString(it->second.bstrVal);
    return S_OK;
}

SimulatorLibraries::SimulatorLibraries()
{
    if (g_Libraries) throw std::logic_error("one set of simulator libraries at a time");
    g_Libraries = this;
}

SimulatorLibraries::~SimulatorLibraries() { g_Libraries = nullptr; }

void SimulatorLibraries::Install()
{
    const std::string bin = std::string(kBinFolder) + "\\";
    // The first module exports three functions, the other two one each.
    qvnw::DefineModule(bin + "sim_hspice.dll", {Entry<&kSpice>(), Entry<&kSpectre>(), Entry<&kCommon>()});
    qvnw::DefineModule(bin + "sim_voran.dll", {Entry<&kVoran>()});
    qvnw::DefineModule(bin + "ss_simulator.dll", {Entry<&kZytrfi>()});
}

void SimulatorLibraries::RemoveLibrary(const std::string& module)
{
    qvnw::RemoveModule(std::string(kBinFolder) + "\\" + module);
}

HRESULT SimulatorLibraries::Answer(const std::string& exportName, uint32_t context, IUserOptions** out)
{
    m_Calls.emplace_back(exportName, context);
    if (!out) return E_POINTER;
    // An export never configured gets an empty set, made here, whose lookups all fail.
    OptionSet& set = m_Sets[exportName];
    set.AddRef();
    *out = &set;
    return S_OK;
}

}  // namespace standin
