#include "host_params.h"

#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>

#include "qvn/host.h"

namespace standin {

namespace {

// The types read as numbers through GetReal and GetInt; integers and enumerations are stored as
// doubles like reals.
bool IsRealType(int32_t t)
{
    return t == IKParamDef::Real || t == IKParamDef::Integer || t == IKParamDef::Enumeration ||
           t == IKParamDef::RealVector;
}

// Kept in an unnamed namespace so it does not clash at link time with standin::IsTextType, defined
// in instance_params.cpp.
bool IsTextType(int32_t t)
{
    return t == IKParamDef::String || t == IKParamDef::ElementName || t == IKParamDef::InfoString ||
           t == IKParamDef::FileName;
}

}  // namespace

// ---- definition ----

HostParamDef::HostParamDef(std::wstring name, int32_t type, int32_t unitType, int32_t flags)
    : m_Name(std::move(name)), m_Type(type), m_UnitType(unitType), m_Flags(flags)
{
}

// Only GetName, GetUnitType, GetType and GetFlags call this; GetDefault and GetDescription never
// throw. HostThrow::Other throws a plain int, which derives from no exception class.
void HostParamDef::MaybeThrow() const
{
    switch (m_Throw) {
    case HostThrow::None: return;
    case HostThrow::Fatal: throw KFatalErrorExcept("The host lost its definition");
    case HostThrow::OutOfMemory: throw std::bad_alloc();
    case HostThrow::Standard: throw std::runtime_error("The host definition failed");
    case HostThrow::Other: throw 42;
    }
}

// All three interfaces get the object's own address, counted on the definition's own counter.
HRESULT HostParamDef::QueryInterface(REFIID riid, void** out)
{
    if (!out) return E_POINTER;
    if (riid == qvn::kIID_IKParamDef || riid == qvn::kIID_IKParamDef2 || riid == qvn::kIID_IUnknown) {
        *out = this;
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT HostParamDef::GetName(const wchar_t** out)
{
    MaybeThrow();
    *out = m_Name.c_str();
    return S_OK;
}

// Empty until SetDefault is called.
HRESULT HostParamDef::GetDefault(const wchar_t** out)
{
    *out = m_Default.c_str();
    return S_OK;
}

// The description is the name.
HRESULT HostParamDef::GetDescription(const wchar_t** out)
{
    *out = m_Name.c_str();
    return S_OK;
}

HRESULT HostParamDef::GetUnitType(int32_t* out)
{
    MaybeThrow();
    *out = m_UnitType;
    return S_OK;
}

HRESULT HostParamDef::GetType(int32_t* out)
{
    MaybeThrow();
    *out = m_Type;
    return S_OK;
}

HRESULT HostParamDef::GetFlags(int32_t* out)
{
    MaybeThrow();
    *out = m_Flags;
    return S_OK;
}

HRESULT HostParamDef::SetFlags(int32_t flags)
{
    m_Flags = flags;
    return S_OK;
}

HRESULT HostParamDef::SetDefault(const wchar_t* text)
{
    // A null text is stored as an empty one.
    m_Default = text ? text : L"";
    return S_OK;
}

HRESULT HostParamDef::GetNumbEnums(int32_t* out)
{
    *out = 0;
    return S_OK;
}

// No definition of this class holds enumeration choices, so GetEnumIndex below never finds one.
HRESULT HostParamDef::GetEnumName(int32_t, const wchar_t** out)
{
    *out = L"?";
    return E_FAIL;
}

HRESULT HostParamDef::GetEnumIndex(const wchar_t*, int32_t*) { return E_FAIL; }

HRESULT HostParamDef::AddEnum(int32_t, const wchar_t*) { return E_NOTIMPL; }

// ---- value ----

HostParam::HostParam(std::wstring name, int32_t type, int32_t unitType, int32_t flags)
    : m_Def(std::move(name), type, unitType, flags)
{
}

// Every check comes before any field changes, so a throw leaves the previous value intact. The
// product is taken in size_t rather than int32_t. Values(2, 3, six numbers) is accepted; Values(0,
// 1, {}) gives an empty vector.
HostParam& HostParam::Values(int32_t rows, int32_t cols, std::vector<double> values)
{
    // No rows at all is what a host may hand over for an empty vector.
    if (rows < 0 || cols < 1 || values.size() != static_cast<size_t>(rows) * static_cast<size_t>(cols))
        throw std::invalid_argument("a host value needs rows x columns numbers");
    m_Rows = rows;
    m_Cols = cols;
    m_Reals = std::move(values);
    // The complex copy gets each real with a zero imaginary part, so GetCmplx on a real value
    // answers e.g. 2.5 as 2.5 + 0i.
    m_Complexes.assign(m_Reals.size(), {0.0, 0.0});
    for (size_t k = 0; k < m_Reals.size(); ++k) m_Complexes[k] = {m_Reals[k], 0.0};
    return *this;
}

// A vector is n rows by one column; an empty list gives zero rows.
HostParam& HostParam::Vector(std::vector<double> values)
{
    int32_t n = static_cast<int32_t>(values.size());
    return Values(n, 1, std::move(values));
}

HostParam& HostParam::Complexes(int32_t rows, int32_t cols, std::vector<std::complex<double>> values)
{
    // Unlike Values, a complex table needs at least one row.
    if (rows < 1 || cols < 1 || values.size() != static_cast<size_t>(rows) * static_cast<size_t>(cols))
        throw std::invalid_argument("a host value needs rows x columns numbers");
    m_Rows = rows;
    m_Cols = cols;
    m_Complexes = std::move(values);
    // The real parts are kept so a value later retyped to a real type reads them.
    m_Reals.assign(m_Complexes.size(), 0.0);
    for (size_t k = 0; k < m_Complexes.size(); ++k) m_Reals[k] = m_Complexes[k].real();
    return *this;
}

HostParam& HostParam::Text(std::wstring text)
{
    m_Text = std::move(text);
    m_HasText = true;
    return *this;
}

HostParam& HostParam::List(HostParamList* list)
{
    m_List = list;
    return *this;
}

HostParam& HostParam::Changed(bool changed)
{
    m_Changed = changed;
    return *this;
}

HostParam& HostParam::FailRows(bool fail)
{
    m_FailRows = fail;
    return *this;
}

bool HostParam::IsNumber() const { return IsRealType(m_Def.Type()) || m_Def.Type() == IKParamDef::Complex; }

// A 1 x 1 value answers every point, even a negative one. For a 3 x 2 table, point (2, 1) gives 2
// + 1 * 3 = 5 and point (3, 0) gives -1. With zero rows no point is inside.
long long HostParam::Position(const KSweepIndex& at) const
{
    if (m_Rows == 1 && m_Cols == 1) return 0;
    if (at.i < 0 || at.i >= m_Rows) return -1;
    if (m_Cols == 1) return at.i;
    if (at.j < 0 || at.j >= m_Cols) return -1;
    // The second index is widened before the multiplication so it cannot overflow int32_t.
    return at.i + static_cast<long long>(at.j) * m_Rows;
}

HRESULT HostParam::QueryInterface(REFIID riid, void** out)
{
    if (!out) return E_POINTER;
    if (riid == qvn::kIID_IKParameterData || riid == qvn::kIID_IKParameterDataEx || riid == qvn::kIID_IUnknown) {
        *out = static_cast<IKParameterDataEx*>(this);
        AddRef();
        return S_OK;
    }
    // The definition interfaces hand out the embedded definition, counted on the definition, so
    // such a reference does not show in this value's RefCount.
    if (riid == qvn::kIID_IKParamDef || riid == qvn::kIID_IKParamDef2) {
        *out = static_cast<IKParamDef2*>(&m_Def);
        m_Def.AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT HostParam::GetUnitType(int32_t* out) { return m_Def.GetUnitType(out); }
HRESULT HostParam::GetType(int32_t* out) { return m_Def.GetType(out); }
HRESULT HostParam::GetName(const wchar_t** out) { return m_Def.GetName(out); }

HRESULT HostParam::GetNumbRows(int32_t* out)
{
    // Only the row count honours FailRows; GetNumbCols still succeeds.
    if (m_FailRows) return E_FAIL;
    *out = IsNumber() ? m_Rows : 1;
    return S_OK;
}

HRESULT HostParam::GetNumbCols(int32_t* out)
{
    *out = IsNumber() ? m_Cols : 1;
    return S_OK;
}

HostParam& HostParam::FailReadsFrom(int32_t row)
{
    m_FailFrom = row;
    return *this;
}

HRESULT HostParam::GetReal(const KSweepIndex& at, double* out)
{
    // The failure row is compared with the first index before any position is taken, so after
    // FailReadsFrom(2) even a 1 x 1 value fails at (2, 0) while (1, 0) still answers. A Complex
    // type fails here.
    if (!IsRealType(m_Def.Type()) || at.i >= m_FailFrom) return E_FAIL;
    long long k = Position(at);
    if (k < 0) return E_INVALIDARG;
    *out = m_Reals[static_cast<size_t>(k)];
    return S_OK;
}

HRESULT HostParam::GetCmplx(const KSweepIndex& at, qvn::complex* out)
{
    // Real types pass too, answered from the mirrored complexes.
    if (!IsNumber()) return E_FAIL;
    long long k = Position(at);
    if (k < 0) return E_INVALIDARG;
    // The library's complex is two doubles, real part first.
    const double parts[2] = {m_Complexes[static_cast<size_t>(k)].real(), m_Complexes[static_cast<size_t>(k)].imag()};
    std::memcpy(static_cast<void*>(out), parts, sizeof parts);
    return S_OK;
}

HRESULT HostParam::GetInt(const KSweepIndex& at, int32_t* out)
{
    if (!IsRealType(m_Def.Type())) return E_FAIL;
    long long k = Position(at);
    if (k < 0) return E_INVALIDARG;
    double v = m_Reals[static_cast<size_t>(k)];
    // Rounds half away from zero: 2.5 gives 3, -2.5 gives -3.
    double t = v >= 0 ? v + 0.5 : v - 0.5;
    // After truncation any t strictly between these bounds fits int32_t, e.g. -2147483648.7
    // becomes -2147483648. The negated form also fails for NaN, since every comparison with NaN is
    // false. FailReadsFrom does not apply here.
    if (!(t > -2147483649.0 && t < 2147483648.0)) return E_FAIL;
    *out = static_cast<int32_t>(t);
    return S_OK;
}

HRESULT HostParam::GetString(const wchar_t** out)
{
    if (!IsTextType(m_Def.Type())) return E_FAIL;
    *out = m_HasText ? m_Text.c_str() : nullptr;
    return S_OK;
}

HRESULT HostParam::GetModelData(IKEnumParamData** out)
{
    // The list is handed out without AddRef.
    if (m_Def.Type() != IKParamDef::DataModel || !m_List) return E_FAIL;
    *out = m_List;
    return S_OK;
}

HRESULT HostParam::IsChanged() { return m_Changed ? S_OK : S_FALSE; }

HRESULT HostParam::SetString(const wchar_t* text)
{
    // Every write is recorded before the type check, including one that then fails on a non-text
    // parameter; null is recorded as empty.
    m_Written.push_back(text ? text : L"");
    if (!IsTextType(m_Def.Type())) return E_FAIL;
    Text(text ? text : L"");
    return S_OK;
}

HRESULT HostParam::GetLinkValue(uint32_t*) { return E_FAIL; }
HRESULT HostParam::IsLinkFree() { return S_OK; }
HRESULT HostParam::GetLinkOption(int32_t, int32_t*) { return E_FAIL; }
HRESULT HostParam::GetFlags(int32_t* out) { return m_Def.GetFlags(out); }

HRESULT HostParam::GetUserWord(uint32_t* out)
{
    *out = 0;
    return S_OK;
}

HRESULT HostParam::GetInterfaceValue(IUnknown** out)
{
    // A null out is tolerated.
    if (out) *out = nullptr;
    return E_FAIL;
}

std::unique_ptr<HostParam> MakeSweep(std::vector<double> frequencies)
{
    // Unit code 0 and no flags; a vector of n frequencies is n rows by one column.
    auto sweep = std::make_unique<HostParam>(L"_FREQ", IKParamDef::Real, 0, 0);
    sweep->Vector(std::move(frequencies));
    return sweep;
}

// ---- list ----

HostParam& HostParamList::Add(std::wstring name, int32_t type, int32_t unitType, int32_t flags)
{
    // The values live on the heap, so the reference returned stays valid when the vector later
    // grows.
    m_Params.push_back(std::make_unique<HostParam>(std::move(name), type, unitType, flags));
    return *m_Params.back();
}

HRESULT HostParamList::QueryInterface(REFIID riid, void** out)
{
    if (!out) return E_POINTER;
    if (riid == qvn::kIID_IKEnumParamData || riid == qvn::kIID_IUnknown) {
        *out = static_cast<IKEnumParamData*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT HostParamList::Item(int32_t index, IKParameterData** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    // The failing index is checked first; its default of -1 matches no index that would otherwise
    // succeed. The item is handed out without AddRef.
    if (index == m_FailItem || index < 0 || static_cast<size_t>(index) >= m_Params.size()) return E_FAIL;
    *out = m_Params[static_cast<size_t>(index)].get();
    return S_OK;
}

HRESULT HostParamList::ItemEx(int32_t index, IKParameterDataEx** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    if (index == m_FailItem || index < 0 || static_cast<size_t>(index) >= m_Params.size()) return E_FAIL;
    *out = m_Params[static_cast<size_t>(index)].get();
    return S_OK;
}

HRESULT HostParamList::Count(int32_t* out)
{
    if (!out) return E_POINTER;
    // On failure the count is left unwritten.
    if (m_FailCount) return E_FAIL;
    *out = static_cast<int32_t>(m_Params.size());
    return S_OK;
}

}  // namespace standin
