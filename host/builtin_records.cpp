/*
 * Turns each built-in element's fixed data into an element record that a loaded library can query
 * like a host record. The constructor splits the category path into six levels and builds one
 * HostParamDef with its default text for each parameter. Category comparisons walk those six
 * levels, while SetName changes only the name that GetName and GetDescription return.
 * CreateInstance passes model creation to the leaf model factory given at construction. Every
 * getter writes through Put, which rejects a null out pointer.
 */
#include "builtin_records.h"

#include <algorithm>
#include <string_view>
#include <type_traits>

namespace standin {

namespace {

// Count of category levels every record reports; GetCategory and Compare both walk exactly this
// many.
constexpr int kDepth = 6;
constexpr int32_t kUnitNone = 15;
constexpr int32_t kUnitText = 16;
constexpr int32_t kUnitTemperature = 6;

// Every element's first parameter is its instance name, of the element-name type, with default
// text "X".
BuiltinParam IdParam() { return {L"ID", IKParamDef::ElementName, kUnitText, 0, L"X"}; }

BuiltinParam Value(const std::wstring& name, int32_t type, int32_t unit = kUnitNone)
{
    // Numbers default to the text "0"; a file name defaults to empty text.
    return {name, type, unit, 0, type == IKParamDef::FileName ? L"" : L"0"};
}

BuiltinData SDiode()
{
    // Three operating points follow the ID parameter. Then come P1 to P71, so each P's number
    // equals its position in the parameter list.
    BuiltinData d{L"Nonlinear\\Diodes\\SDIODE", 2, 0, {IdParam()}, {{L"Vd", 1, 1}, {L"Id", 2, 2}, {L"Cd", 3, 4}}};
    for (int i = 1; i <= 71; ++i) {
        // An index listed in kSDiodeIntegerIndices becomes an Integer parameter, any other a Real;
        // for example P31 is Integer and P30 is Real.
        const bool integer = std::find(std::begin(kSDiodeIntegerIndices), std::end(kSDiodeIntegerIndices), i) !=
                             std::end(kSDiodeIntegerIndices);
        d.params.push_back(Value(L"P" + std::to_wstring(i), integer ? IKParamDef::Integer : IKParamDef::Real));
    }
    return d;
}

// A data-file n-port: its node count comes from the model that uses it.
BuiltinData NPortF()
{
    // The node count is 0 and the dynamic-nodes flag is set. As in SDIODE, P3 to P7 and P9 are
    // named after their positions, with NPORTS at 1, FILE at 2 and TEMP at 8.
    BuiltinData d{L"Linear\\Data Files\\NPORT_F", 0, qvn::kElementFlagDynamicNodes, {IdParam()},
                  {{L"Pin", 0, 0}, {L"Pout", 0, 0}}};
    d.params.push_back(Value(L"NPORTS", IKParamDef::Integer));
    d.params.push_back(Value(L"FILE", IKParamDef::FileName, kUnitText));
    for (int i = 3; i <= 7; ++i) d.params.push_back(Value(L"P" + std::to_wstring(i), IKParamDef::Integer));
    d.params.push_back(Value(L"TEMP", IKParamDef::Real, kUnitTemperature));
    d.params.push_back(Value(L"P9", IKParamDef::Integer));
    return d;
}

BuiltinData Subckt()
{
    // SUBCKT has no fixed node count, like NPORT_F, and two parameters after ID: the net file name
    // and a real scale.
    BuiltinData d{L"Linear\\Data Files\\SUBCKT", 0, qvn::kElementFlagDynamicNodes, {IdParam()},
                  {{L"Pin", 0, 0}, {L"Pout", 0, 0}}};
    d.params.push_back(Value(L"NET", IKParamDef::FileName, kUnitText));
    d.params.push_back(Value(L"SCALE", IKParamDef::Real));
    return d;
}

// std::type_identity_t keeps value out of deduction, so T comes from out alone. Put(out, 1) with
// an int32_t* out therefore compiles, and so does a literal such as L"" for a const wchar_t** out.
template <class T>
HRESULT Put(T* out, std::type_identity_t<T> value)
{
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
}

}  // namespace


BuiltinRecord::BuiltinRecord(BuiltinData data, const LeafModelFactory& factory)
    : m_Data(std::move(data)), m_Factory(factory)
{
    // For L"Nonlinear\\Diodes\\SDIODE" the loop yields "Nonlinear", "Diodes" and "SDIODE", so
    // m_Depth is 2 and the name is "SDIODE".
    std::wstring_view path(m_Data.categoryPath);
    for (size_t start = 0;;) {
        const size_t end = path.find(L'\\', start);
        // On the last level end is npos, and substr with npos as the length takes the rest of the
        // path.
        m_Levels.emplace_back(path.substr(start, end == std::wstring_view::npos ? end : end - start));
        if (end == std::wstring_view::npos) break;
        start = end + 1;
    }
    m_Depth = static_cast<int32_t>(m_Levels.size()) - 1;
    m_ElementName = m_Levels.back();
    // Pads the levels with empty strings up to six, so GetCategory and Compare can index every
    // level below kDepth.
    m_Levels.resize(kDepth);
    for (const auto& p : m_Data.params) {
        m_Defs.push_back(std::make_unique<HostParamDef>(p.name, p.type, p.unitType, p.flags));
        m_Defs.back()->SetDefault(p.defaultText.c_str());
    }
}

HRESULT QVN_STDCALL BuiltinRecord::QueryInterface(REFIID riid, void** out)
{
    if (!out) return E_POINTER;
    // All five identifiers yield the same pointer. No AddRef is called, because the record's
    // AddRef and Release return fixed counts.
    if (riid == qvn::kIID_IUnknown || riid == qvn::kIID_IKElementRecord || riid == qvn::kIID_IKElementRecord2 ||
        riid == qvn::kIID_IKElementRecord3 || riid == qvn::kIID_IClassFactory) {
        *out = static_cast<IKElementRecord3*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT QVN_STDCALL BuiltinRecord::CreateInstance(IUnknown* outer, REFIID riid, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    // Checks run in a fixed order: null out, then aggregation, then the identifier. Only after all
    // three is the factory asked for a model.
    if (outer) return CLASS_E_NOAGGREGATION;
    if (riid != qvn::kIID_IKElectModel) return E_NOINTERFACE;
    // The hook for the recording leaf models of the aggregate tests.
    if (!m_Factory) return E_NOTIMPL;
    return m_Factory(*this, riid, out);
}

HRESULT QVN_STDCALL BuiltinRecord::GetElementType(int32_t* out) { return Put(out, 1); }
HRESULT QVN_STDCALL BuiltinRecord::GetNumbNodes(int32_t* out) { return Put(out, m_Data.numbNodes); }
HRESULT QVN_STDCALL BuiltinRecord::GetName(const wchar_t** out) { return Put(out, m_ElementName.c_str()); }

HRESULT QVN_STDCALL BuiltinRecord::GetCategory(int32_t levelZB, const wchar_t** out)
{
    // Levels past m_Depth are valid and give an empty string.
    if (levelZB < 0 || levelZB >= kDepth) return E_INVALIDARG;
    return Put(out, m_Levels[levelZB].c_str());
}

HRESULT QVN_STDCALL BuiltinRecord::GetSymbolName(const wchar_t** out) { return Put(out, L""); }
HRESULT QVN_STDCALL BuiltinRecord::GetDescription(const wchar_t** out) { return Put(out, m_ElementName.c_str()); }

HRESULT QVN_STDCALL BuiltinRecord::GetAuxPair(int32_t* first, int32_t* second)
{
    if (!first || !second) return E_POINTER;
    *first = *second = 0;
    return S_OK;
}

HRESULT QVN_STDCALL BuiltinRecord::GetNumbParamDefs(int32_t* out)
{
    return Put(out, static_cast<int32_t>(m_Defs.size()));
}

HRESULT QVN_STDCALL BuiltinRecord::GetParamDef(int32_t index, IKParamDef** out)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Defs.size()) return E_INVALIDARG;
    return Put(out, static_cast<IKParamDef*>(m_Defs[index].get()));
}

HRESULT QVN_STDCALL BuiltinRecord::GetCategoryDepth(int32_t* out) { return Put(out, m_Depth); }

int BuiltinRecord::Compare(IKElementRecord* other)
{
    // A null record counts as after this one, so IsSameCategory and IsCategoryBefore both give
    // S_FALSE for it.
    if (!other) return 1;
    for (int level = 0; level < kDepth; ++level) {
        const wchar_t* theirs = nullptr;
        // The other record's result code is ignored. A level it leaves null compares as empty
        // text, and the first level that differs decides the order.
        other->GetCategory(level, &theirs);
        const int c = std::wstring_view(m_Levels[level]).compare(theirs ? theirs : L"");
        if (c != 0) return c;
    }
    return 0;
}

HRESULT QVN_STDCALL BuiltinRecord::IsSameCategory(IKElementRecord* other)
{
    // SetName does not touch m_Levels, so renaming a record leaves these comparisons unchanged.
    return Compare(other) == 0 ? S_OK : S_FALSE;
}

HRESULT QVN_STDCALL BuiltinRecord::IsCategoryBefore(IKElementRecord* other)
{
    return Compare(other) < 0 ? S_OK : S_FALSE;
}

HRESULT QVN_STDCALL BuiltinRecord::GetNumbInternalNames(int32_t* out) { return Put(out, 0); }
HRESULT QVN_STDCALL BuiltinRecord::GetInternalName(int32_t, const wchar_t**) { return E_INVALIDARG; }
HRESULT QVN_STDCALL BuiltinRecord::GetAuxValue(int32_t* out) { return Put(out, 0); }
HRESULT QVN_STDCALL BuiltinRecord::GetAuxKind(int32_t* out) { return Put(out, 0); }
HRESULT QVN_STDCALL BuiltinRecord::GetVendor(const wchar_t** out) { return Put(out, L""); }
HRESULT QVN_STDCALL BuiltinRecord::GetElementFlags(int32_t* out) { return Put(out, m_Data.elementFlags); }

HRESULT QVN_STDCALL BuiltinRecord::SetName(const wchar_t* name)
{
    if (!name) return E_POINTER;
    m_ElementName = name;
    return S_OK;
}

HRESULT QVN_STDCALL BuiltinRecord::GetTag(const wchar_t** out) { return Put(out, m_Tag.c_str()); }

HRESULT QVN_STDCALL BuiltinRecord::SetTag(const wchar_t* tag)
{
    if (!tag) return E_POINTER;
    m_Tag = tag;
    return S_OK;
}

HRESULT QVN_STDCALL BuiltinRecord::GetDelegateObject(IUnknown** out)
{
    // Gives a null delegate, yet still reports success.
    if (out) *out = nullptr;
    return S_OK;
}

HRESULT QVN_STDCALL BuiltinRecord::GetComment(const wchar_t** out) { return Put(out, L""); }

HRESULT QVN_STDCALL BuiltinRecord::GetNumbOpPoints(int32_t* out)
{
    return Put(out, static_cast<int32_t>(m_Data.opPoints.size()));
}

HRESULT QVN_STDCALL BuiltinRecord::GetOpPointName(int32_t indexZB, const wchar_t** out)
{
    // Each operating-point getter checks its index against the data's operating points and gives
    // E_INVALIDARG when it is out of range.
    if (indexZB < 0 || static_cast<size_t>(indexZB) >= m_Data.opPoints.size()) return E_INVALIDARG;
    return Put(out, m_Data.opPoints[indexZB].name.c_str());
}

HRESULT QVN_STDCALL BuiltinRecord::GetOpPointValue(int32_t indexZB, int32_t* out)
{
    if (indexZB < 0 || static_cast<size_t>(indexZB) >= m_Data.opPoints.size()) return E_INVALIDARG;
    return Put(out, m_Data.opPoints[indexZB].value);
}

HRESULT QVN_STDCALL BuiltinRecord::GetOpPointFlags(int32_t indexZB, int32_t* out)
{
    if (indexZB < 0 || static_cast<size_t>(indexZB) >= m_Data.opPoints.size()) return E_INVALIDARG;
    return Put(out, m_Data.opPoints[indexZB].flags);
}

std::vector<std::unique_ptr<BuiltinRecord>> MakeBuiltinRecords(const LeafModelFactory& factory)
{
    std::vector<std::unique_ptr<BuiltinRecord>> records;
    records.push_back(std::make_unique<BuiltinRecord>(SDiode(), factory));
    records.push_back(std::make_unique<BuiltinRecord>(NPortF(), factory));
    records.push_back(std::make_unique<BuiltinRecord>(Subckt(), factory));
    return records;
}

}  // namespace standin
