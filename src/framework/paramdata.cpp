/*
 * Holds one parameter value and reads it back to the host: numbers in a real or complex container,
 * text in a wide buffer, or a nested KParamArray for a data model, with the definition's type
 * choosing which one is used. m_OwnsData decides everything about lifetime: an owned value frees
 * and deep-copies its data, while a borrowed one only shares pointers and may fetch its container
 * from the owner on first read. Interface reads run inside Guarded lambdas and check the type
 * through CheckParamType, whose message lands in one shared buffer before AcceptsType reports it
 * to the owner. Setters write only owned containers, each change of held data calls
 * InvalidateWritePlans, and ResolvePlan tells which direct writes a value allows.
 */
#include "framework/paramdata.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>
#include <stdexcept>
#include <typeinfo>

#include "foundation/convert.h"
#include "foundation/numeric.h"
#include "foundation/textbuf.h"
#include "framework/paramarray.h"
#include "framework/paramdef.h"
#include "framework/paramutil.h"
#include "framework/write_epoch.h"
#include "qvn/host.h"

namespace qvn {

namespace {

// Room for the longest message with a parameter name of 255 characters.
char g_ParamErrorText[320];

// The kinds stored in a KRealParameter; integers and enumerations are kept as doubles, as SetInt
// shows.
bool IsRealKind(int32_t t)
{
    return t == IKParamDef::Real || t == IKParamDef::Integer || t == IKParamDef::Enumeration ||
           t == IKParamDef::RealVector;
}

// New cells are filled with this marker: integer kinds take kUnsetInt widened to double and every
// other kind takes kUnsetReal.
double UnsetMarker(int32_t t)
{
    return t == IKParamDef::Integer || t == IKParamDef::Enumeration ? static_cast<double>(kUnsetInt) : kUnsetReal;
}

const complex kUnsetComplex(kUnsetReal, kUnsetReal);

// The wide name of a definition as narrow text of at most 255 characters.
void NarrowName(const wchar_t* name, char (&out)[256])
{
    // Starting empty means a null name, or one that cannot be converted, prints as an empty name
    // in messages.
    out[0] = 0;
    if (!name) return;
    // wcstombs returns (size_t)-1 on a character it cannot convert, and the partial output is then
    // thrown away; when it writes all 255 bytes it adds no terminator, which is why the last byte
    // is forced next.
    if (std::wcstombs(out, name, 255) == static_cast<size_t>(-1)) out[0] = 0;
    out[255] = 0;
}

// A new buffer holding a copy of the source; returns its length.
uint32_t CopyText(const wchar_t* source, wchar_t*& dest)
{
    // A null source counts as empty, and the buffer always holds at least the terminator, so dest
    // is never null afterwards; the returned length becomes m_Capacity.
    size_t n = source ? std::wcslen(source) : 0;
    dest = new wchar_t[n + 1];
    if (n > 0) std::wmemcpy(dest, source, n);
    dest[n] = 0;
    return static_cast<uint32_t>(n);
}

KVarDimBase* CloneContainer(const KVarDimBase* source)
{
    // Deep copy by dynamic type; null or any other container gives null, so a copy of an unknown
    // container ends without data.
    if (auto r = dynamic_cast<const KRealParameter*>(source)) return new KRealParameter(*r);
    if (auto c = dynamic_cast<const KCmplxParameter*>(source)) return new KCmplxParameter(*c);
    return nullptr;
}

// which 1 asks for rows and anything else for columns; false for a null or unknown container,
// which GetDims turns into E_FAIL.
bool ContainerSize(const KVarDimBase* data, int which, int32_t* out)
{
    if (auto r = dynamic_cast<const KRealParameter*>(data)) {
        *out = which == 1 ? r->GetSize1() : r->GetSize2();
        return true;
    }
    if (auto c = dynamic_cast<const KCmplxParameter*>(data)) {
        *out = which == 1 ? c->GetSize1() : c->GetSize2();
        return true;
    }
    return false;
}

// Only a KParamArray is freed, after Clear has deleted its elements; null or any other list
// implementation is left alone.
void DeleteList(IKEnumParamData* list)
{
    if (auto array = dynamic_cast<KParamArray*>(list)) {
        array->Clear();
        delete array;
    }
}

}  // namespace

// One buffer for all values: the next failed type check or missing model list overwrites it, so a
// caller keeps the text only by copying it first.
const char* ParamErrorText() { return g_ParamErrorText; }

// False for a null definition or a failing GetType, since actual starts at the end marker, which
// matches no kind.
bool qvn_CheckType(IKParamDef* def, int32_t type)
{
    int32_t actual = kParamTypeEndMarker;
    return def && SUCCEEDED(def->GetType(&actual)) && actual == type;
}

// ---- construction and destruction ----

KParameterData::KParameterData() = default;

// The ownership flag is copied before CopyFrom, which uses it to decide between sharing the
// source's pointers and cloning them; CopyFrom also sets m_Type.
KParameterData::KParameterData(const KParameterData& other)
    : m_ParamDef(other.m_ParamDef),
      m_pOwner(other.m_pOwner),
      m_OwnsData(other.m_OwnsData),
      m_bFetchFromOwner(other.m_bFetchFromOwner),
      m_Capacity(other.m_Capacity),
      m_UserWord(other.m_UserWord)
{
    // Each value holds its own reference on the definition and releases it in the destructor.
    if (m_ParamDef) m_ParamDef->AddRef();
    CopyFrom(other);
}

// A passed container must be borrowed (ownsData false) and a container made here must be owned;
// SetUpData reports either mismatch.
KParameterData::KParameterData(IKParamDef* def, KParamDataOwner* owner, KVarDimBase* data, bool ownsData)
    : m_ParamDef(def), m_pOwner(owner), m_OwnsData(ownsData)
{
    if (m_ParamDef) m_ParamDef->AddRef();
    // m_Type must be known before SetUpData, because it picks the container kind.
    m_Type = DefType();
    SetUpData(data, ownsData);
}

// The list is stored as given; FreeData later frees it only if ownsData was true and it is a
// KParamArray.
KParameterData::KParameterData(IKParamDef* def, KParamDataOwner* owner, IKEnumParamData* list, bool ownsData)
    : m_ParamDef(def), m_pOwner(owner), m_OwnsData(ownsData), m_uModelData(list)
{
    if (m_ParamDef) m_ParamDef->AddRef();
    m_Type = DefType();
}

KParameterData::KParameterData(IKParamDef* def, KParamDataOwner* owner, const char* text, bool ownsData)
    : m_ParamDef(def), m_pOwner(owner)
{
    if (m_ParamDef) m_ParamDef->AddRef();
    m_Type = DefType();
    // The wide text is a temporary: a value that only referred to it would keep a dangling
    // pointer, so every text value made here owns its copy.
    (void)ownsData;
    m_OwnsData = true;
    // %hs widens the narrow text, with null text taken as empty; because m_OwnsData is already
    // true, SetString copies it into a buffer of the value's own.
    KTextBuffer<wchar_t, 256> wide(true);
    wide.Format(L"%hs", text ? text : "");
    SetString(wide);
}

KParameterData::KParameterData(IKParamDef* def, KParamDataOwner* owner, int32_t count, const double* values)
    : m_ParamDef(def), m_pOwner(owner), m_OwnsData(true)
{
    if (m_ParamDef) m_ParamDef->AddRef();
    m_Type = DefType();
    // Zero count or null values is reported; a negative count passes that Check but fails count >
    // 0, so both cases fall back to one unset cell. For count 3 the values fill a 3 by 1 column.
    if (Check(count != 0 && values != nullptr, sites::kParDataCtorArray) && count > 0) {
        auto* data = new KRealParameter(count, 1);
        for (int32_t k = 0; k < count; ++k) data->At(k, 0) = values[k];
        m_uNumData = data;
    } else {
        m_uNumData = new KRealParameter(1, 1);
        static_cast<KRealParameter*>(m_uNumData)->At(0, 0) = UnsetMarker(m_Type);
    }
}

// No data is made here: FetchRealData or FetchCmplxData ask the owner on the first read and keep
// that pointer unowned.
KParameterData::KParameterData(IKParamDef* def, KParamDataOwner* owner)
    : m_ParamDef(def), m_pOwner(owner), m_OwnsData(false), m_bFetchFromOwner(true)
{
    if (m_ParamDef) m_ParamDef->AddRef();
    m_Type = DefType();
}

void KParameterData::SetUpData(KVarDimBase* data, bool ownsData)
{
    int32_t t = m_Type;
    if (IsRealKind(t)) {
        if (data) {
            // A passed container is borrowed; the Check reports a caller that claimed it.
            Check(!ownsData, sites::kParDataCtorBorrowReal);
            // A container that is not real leaves null here, which the Check at the end reports.
            m_uNumData = dynamic_cast<KRealParameter*>(data);
        } else {
            // A container made here is the value's own whatever the caller said.
            if (!Check(ownsData, sites::kParDataCtorOwnReal)) m_OwnsData = true;
            auto* real = new KRealParameter(1, 1);
            real->At(0, 0) = UnsetMarker(t);
            m_uNumData = real;
        }
    } else if (t == IKParamDef::Complex) {
        if (data) {
            Check(!ownsData, sites::kParDataCtorBorrowCmplx);
            if (auto c = dynamic_cast<KCmplxParameter*>(data)) m_uNumData = c;
            else m_uNumData = dynamic_cast<KRealParameter*>(data);  // a real array serves the complex value
        } else {
            if (!Check(ownsData, sites::kParDataCtorOwnCmplx)) m_OwnsData = true;
            auto* c = new KCmplxParameter(1, 1);
            c->At(0, 0) = kUnsetComplex;
            m_uNumData = c;
        }
    } else if (t == IKParamDef::String || t == IKParamDef::FileName) {
        if (data) {
            // Only the first cell of a string container is used, cut to 255 wide characters; a
            // non-string container is reported and no text is stored.
            auto* strings = dynamic_cast<KStringParameter*>(data);
            if (Check(strings != nullptr, sites::kParDataCtorStrArray)) {
                wchar_t wide[256];
                CopyNarrowToWideArray(wide, strings->At(0, 0).c_str(), 255);
                wide[255] = 0;
                m_Capacity = CopyText(wide, m_uStrData);
                m_OwnsData = true;  // the copy is the value's own
            }
        }
    }
    if (IsRealKind(t) || t == IKParamDef::Complex)
        Check(m_uNumData || (!m_uNumData && ownsData) || (m_uNumData && ownsData && !data), sites::kParDataCtorNumeric);
}

KParameterData& KParameterData::operator=(const KParameterData& other)
{
    // Without this, FreeData would delete the very data CopyFrom is about to read.
    if (this == &other) return *this;
    InvalidateWritePlans();
    if (m_ParamDef) m_ParamDef->Release();
    m_ParamDef = other.m_ParamDef;
    if (m_ParamDef) m_ParamDef->AddRef();
    m_pOwner = other.m_pOwner;
    m_Capacity = other.m_Capacity;
    // FreeData runs under the old flag, so it frees only what this value owned; the source's flag
    // is taken afterwards for CopyFrom.
    FreeData();
    m_OwnsData = other.m_OwnsData;
    CopyFrom(other);
    return *this;
}

KParameterData::~KParameterData()
{
    FreeData();
    if (m_ParamDef) m_ParamDef->Release();
    m_ParamDef = nullptr;
    // The IsBad test runs before m_Valid is cleared, and a value it already finds bad is reported
    // at the already-deleted site.
    if (IsBad()) {
        const CheckSite& s = sites::kParDataAlreadyDeleted;
        ReportProgramError(s.expression, s.file, s.line, s.kind);
    }
    m_Valid = 0;
}

// A borrowed value shares all three pointers; an owned one deep-copies the container of its kind.
// A data model copies each element through the copy constructor, so each element shares or clones
// by its own flag, and null elements stay null.
void KParameterData::CopyFrom(const KParameterData& other)
{
    if (!m_OwnsData) {
        m_uNumData = other.m_uNumData;
        m_uStrData = other.m_uStrData;
        m_uModelData = other.m_uModelData;
    } else {
        int32_t t = DefType();
        if (IsRealKind(t) || t == IKParamDef::Complex) {
            m_uNumData = CloneContainer(other.m_uNumData);
        } else if (IsTextKind(t)) {
            // The capacity becomes the exact length, so the next longer SetString reallocates.
            m_Capacity = CopyText(other.m_uStrData, m_uStrData);
        } else if (t == IKParamDef::DataModel) {
            auto* source = dynamic_cast<KParamArray*>(other.m_uModelData);
            // Only a KParamArray can be copied; any other list is reported and not copied.
            if (Check(source != nullptr, sites::kParDataCopyArray)) {
                auto* copy = new KParamArray(source->Size());
                m_uModelData = copy;
                for (int32_t i = 0; i < source->Size(); ++i) {
                    KParameterData* v = source->ItemAt(i);
                    copy->Append(v ? new KParameterData(*v) : nullptr);
                }
            }
        }
    }
    m_Type = DefType();
}

// Forgets all pointers without freeing anything; used after FreeData and wherever the data belongs
// to someone else.
void KParameterData::DropData()
{
    InvalidateWritePlans();
    m_uNumData = nullptr;
    m_uStrData = nullptr;
    m_uModelData = nullptr;
}

void KParameterData::FreeData()
{
    InvalidateWritePlans();
    // Deleting null is a no-op and DeleteList ignores null, so holding one kind of data out of
    // three is fine.
    if (m_OwnsData) {
        delete m_uNumData;
        delete[] m_uStrData;
        DeleteList(m_uModelData);
    }
    DropData();
}

// ---- tests and reports ----

bool KParameterData::RefuseBad(const CheckSite& site) const
{
    // Returns true after reporting, so a caller can stop at once with its own failure value.
    if (!IsBad()) return false;
    ReportProgramError(site.expression, site.file, site.line, site.kind);
    return true;
}

int32_t KParameterData::DefType() const
{
    int32_t t = kParamTypeEndMarker;
    // The end marker matches no kind, so a missing or failing definition falls through every type
    // branch.
    if (!m_ParamDef || FAILED(m_ParamDef->GetType(&t))) return kParamTypeEndMarker;
    return t;
}

// Returns true when there is no definition (after reporting) or GetType fails, so neither blocks a
// read. Compatible kinds pass: Real takes RealVector, Integer and Enumeration take each other, and
// any text kind serves a text request. Reading Integer from a Real definition writes "Parameter X
// must be an integer" into the shared buffer without reporting it.
bool KParameterData::CheckParamType(int32_t requested) const
{
    if (!Check(m_ParamDef != nullptr, sites::kParDataDef)) return true;
    int32_t actual = kParamTypeEndMarker;
    if (FAILED(m_ParamDef->GetType(&actual)) || actual == requested) return true;
    const char* format = nullptr;
    switch (requested) {
    case IKParamDef::Real:
        if (actual == IKParamDef::RealVector) return true;
        format = "Parameter %s must be real";
        break;
    case IKParamDef::Complex: format = "Parameter %s must be complex"; break;
    case IKParamDef::Integer:
    case IKParamDef::Enumeration:
        if (actual == IKParamDef::Integer || actual == IKParamDef::Enumeration) return true;
        format = "Parameter %s must be an integer";
        break;
    case IKParamDef::String:
    case IKParamDef::ElementName:
    case IKParamDef::InfoString:
    case IKParamDef::FileName:
        if (IsTextKind(actual)) return true;
        format = "Parameter %s must be a text string";
        break;
    case IKParamDef::DataModel: format = "Parameter %s must be a data model"; break;
    default: format = "Parameter %s is not the correct type"; break;
    }
    const wchar_t* wideName = nullptr;
    m_ParamDef->GetName(&wideName);
    char name[256];
    NarrowName(wideName, name);
    std::snprintf(g_ParamErrorText, sizeof g_ParamErrorText, format, name);
    return false;
}

bool KParameterData::AcceptsType(int32_t requested) const
{
    if (CheckParamType(requested)) return true;
    ReportToOwner(kOwnerError, g_ParamErrorText);
    return false;
}

void KParameterData::ReportToOwner(int32_t kind, const char* text) const
{
    if (m_pOwner) m_pOwner->ReportMessage(text, kind);
}

// Must be called from inside a catch block, because the bare throw rethrows the exception being
// handled. The outer try swallows anything thrown while formatting or reporting, which keeps
// noexcept true. Fatal errors also go to ShowFatalError and reach the owner as kOwnerFatalError,
// while unknown exceptions get the generic text. The result is always E_FAIL.
HRESULT KParameterData::HandleException() const noexcept
{
    try {
        KTextBuffer<char, 256> fatal(true);
        int32_t kind = kOwnerError;
        const char* text = "Unexpected exception in COM interface";
        try {
            throw;
        } catch (KFatalErrorExcept& e) {
            fatal.Format("%s%s", e.GetText(), " in COM interface");
            ShowFatalError(fatal);
            kind = kOwnerFatalError;
            text = fatal;
        } catch (std::bad_alloc&) {
            text = "Out of memory, try reducing problem size";
        } catch (std::exception& e) {
            fatal.Format("%s", e.what());
            text = fatal;
        } catch (...) {
        }
        ReportToOwner(kind, text);
    } catch (...) {
    }
    return E_FAIL;
}

// ---- containers ----

KRealParameter* KParameterData::FetchRealData()
{
    // The owner is asked only when there is no container at all, so a complex container present
    // gives null here rather than a fetch.
    auto* real = ContainerAs<KRealParameter>(m_uNumData);
    if (!real && !m_uNumData && m_bFetchFromOwner && m_pOwner) {
        real = m_pOwner->GetRealData();
        m_uNumData = real;
    }
    return real;
}

KVarDimBase* KParameterData::FetchCmplxData()
{
    // Returns any container, real or complex; GetCmplx tells the two apart.
    if (!m_uNumData && m_bFetchFromOwner && m_pOwner) m_uNumData = m_pOwner->GetCmplxData();
    return m_uNumData;
}

template <class C>
C* KParameterData::OwnedContainer()
{
    // An existing container of class C is kept; anything else is deleted and replaced by a fresh 1
    // by 1, so callers check m_OwnsData first.
    auto* c = ContainerAs<C>(m_uNumData);
    if (!c) {
        InvalidateWritePlans();
        delete m_uNumData;  // only asked when the value owns its data
        m_uNumData = nullptr;
        c = new C(1, 1);
        m_uNumData = c;
    }
    return c;
}

// ---- interface operations ----

HRESULT KParameterData::QueryInterface(REFIID riid, void** out)
{
    return Guarded([&]() -> HRESULT {
        if (!Check(out != nullptr, sites::kParDataQueryOut)) return E_POINTER;
        // The three data interfaces share one pointer; the definition interface returns the
        // definition with an added reference, and any other id gives null with E_NOINTERFACE.
        if (riid == kIID_IKParameterData || riid == kIID_IUnknown || riid == kIID_IKParameterDataEx) {
            *out = static_cast<IKParameterDataEx*>(this);
            return S_OK;
        }
        if (riid == kIID_IKParamDef && m_ParamDef) {
            m_ParamDef->AddRef();
            *out = m_ParamDef;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    });
}

template <class T>
HRESULT KParameterData::AskDefinition(const CheckSite& bad, const CheckSite& noDef, T* out,
                                      HRESULT (QVN_STDCALL IKParamDef::*getter)(T*), bool passResult)
{
    // The order of checks is bad value, then missing definition, then null out. With passResult
    // false the getter's failure is dropped and S_OK returned; only GetFlags passes it through.
    return Guarded([&]() -> HRESULT {
        if (RefuseBad(bad)) return E_FAIL;
        if (!Check(m_ParamDef != nullptr, noDef)) return E_FAIL;
        if (!out) return E_POINTER;
        HRESULT hr = (m_ParamDef->*getter)(out);
        return passResult ? hr : S_OK;
    });
}

HRESULT KParameterData::GetUnitType(int32_t* out)
{
    return AskDefinition(sites::kParDataBadUnitType, sites::kParDataDefUnitType, out, &IKParamDef::GetUnitType, false);
}

HRESULT KParameterData::GetType(int32_t* out)
{
    return AskDefinition(sites::kParDataBadType, sites::kParDataDefType, out, &IKParamDef::GetType, false);
}

HRESULT KParameterData::GetName(const wchar_t** out)
{
    return AskDefinition(sites::kParDataBadName, sites::kParDataDefName, out, &IKParamDef::GetName, false);
}

HRESULT KParameterData::GetDims(int which, int32_t* out)
{
    if (RefuseBad(sites::kParDataBadDims)) return E_FAIL;
    if (!out) return E_POINTER;
    // which 1 asks for rows and anything else for columns; kinds without a container, such as text
    // and data models, report 1.
    int32_t t = DefType();
    if (IsRealKind(t)) {
        KRealParameter* real = FetchRealData();
        if (!real) return E_FAIL;
        *out = which == 1 ? real->GetSize1() : real->GetSize2();
    } else if (t == IKParamDef::Complex) {
        if (!ContainerSize(FetchCmplxData(), which, out)) return E_FAIL;
    } else {
        *out = 1;
    }
    return S_OK;
}

HRESULT KParameterData::GetNumbRows(int32_t* out)
{
    return Guarded([&] { return GetDims(1, out); });
}

HRESULT KParameterData::GetNumbCols(int32_t* out)
{
    return Guarded([&] { return GetDims(2, out); });
}

template <class T, class Convert>
HRESULT KParameterData::ReadReal(int32_t requested, const KSweepIndex& at, T* out, Convert convert)
{
    // The stored double is read at the sweep index and mapped to T by convert; the type check is
    // done before any fetch from the owner.
    return Guarded([&]() -> HRESULT {
        if (!out) return E_POINTER;
        if (!AcceptsType(requested)) return E_FAIL;
        KRealParameter* real = FetchRealData();
        if (!real) return E_FAIL;
        *out = convert(real->At(at));
        return S_OK;
    });
}

HRESULT KParameterData::GetReal(const KSweepIndex& at, double* out)
{
    return ReadReal(IKParamDef::Real, at, out, [](double v) { return v; });
}

HRESULT KParameterData::GetInt(const KSweepIndex& at, int32_t* out)
{
    // A value beyond 32 bits throws and ends in E_FAIL.
    return ReadReal(IKParamDef::Integer, at, out, [](double v) { return RoundToInt(v); });
}

HRESULT KParameterData::GetCmplx(const KSweepIndex& at, complex* out)
{
    // A complex container is read directly; otherwise a real container serves as a value with zero
    // imaginary part, so 2.5 reads as (2.5, 0).
    return Guarded([&]() -> HRESULT {
        if (!out) return E_POINTER;
        if (!AcceptsType(IKParamDef::Complex)) return E_FAIL;
        if (auto* c = dynamic_cast<KCmplxParameter*>(FetchCmplxData())) {
            *out = c->At(at);
            return S_OK;
        }
        KRealParameter* real = FetchRealData();
        if (!Check(real != nullptr, sites::kParDataNoCmplxData)) return E_FAIL;
        *out = complex(real->At(at), 0.0);
        return S_OK;
    });
}

HRESULT KParameterData::GetString(const wchar_t** out)
{
    // Returns the internal pointer, not a copy: it stays valid only until the next text store
    // reallocates or the data is freed, and for a borrowed value it is the owner's text.
    return Guarded([&]() -> HRESULT {
        if (!out) return E_POINTER;
        if (!AcceptsType(IKParamDef::String)) return E_FAIL;
        *out = m_uStrData;
        return S_OK;
    });
}

HRESULT KParameterData::GetModelData(IKEnumParamData** out)
{
    // The list is returned without a reference. When there is none, the named message is built in
    // the shared buffer and reported, and E_FAIL is returned.
    return Guarded([&]() -> HRESULT {
        if (!out) return E_POINTER;
        if (!AcceptsType(IKParamDef::DataModel)) return E_FAIL;
        if (m_uModelData) {
            *out = m_uModelData;
            return S_OK;
        }
        const wchar_t* wideName = nullptr;
        GetName(&wideName);
        char name[256];
        NarrowName(wideName, name);
        std::snprintf(g_ParamErrorText, sizeof g_ParamErrorText, "No data found for parameter %s", name);
        ReportToOwner(kOwnerError, g_ParamErrorText);
        return E_FAIL;
    });
}

HRESULT KParameterData::IsChanged()
{
    return Guarded([&]() -> HRESULT {
        // Without an owner the value counts as changed.
        if (!m_pOwner) return S_OK;
        return m_pOwner->IsModified() ? S_OK : S_FALSE;
    });
}

HRESULT KParameterData::SetString(const wchar_t* text)
{
    return Guarded([&]() -> HRESULT {
        if (RefuseBad(sites::kParDataBadSetString)) return E_FAIL;
        // Only a text value has a text buffer; any other kind keeps its own data.
        if (!IsTextKind(m_Type)) return E_FAIL;
        // A borrowed value just keeps the caller's pointer, so that text must outlive the value.
        if (!m_OwnsData) {
            m_uStrData = const_cast<wchar_t*>(text);
            return S_OK;
        }
        size_t n = text ? std::wcslen(text) : 0;
        // Shorter text reuses the buffer, and only text longer than the capacity reallocates.
        if (n > m_Capacity && m_uStrData) {
            delete[] m_uStrData;
            m_uStrData = nullptr;
        }
        // The buffer has n + 16 characters and the capacity is n + 15, keeping index capacity free
        // for a terminator. For "abc" this gives 19 characters with capacity 18, so a later
        // 18-character text fits and a 19-character one reallocates.
        if (!m_uStrData) {
            // Keeps n + 15 inside the 32-bit capacity.
            if (n > UINT32_MAX - 16) throw std::bad_alloc();
            wchar_t* buffer = new wchar_t[n + 16];
            m_Capacity = static_cast<uint32_t>(n + 15);
            m_uStrData = buffer;
        }
        if (n > 0) std::wmemcpy(m_uStrData, text, n);
        m_uStrData[n] = 0;
        // Info text of a value with an owner is passed to the owner as narrow text, unless the
        // definition's quiet flag is set.
        if (m_pOwner && m_Type == IKParamDef::InfoString) {
            int32_t flags = 0;
            if (m_ParamDef) m_ParamDef->GetFlags(&flags);
            if (!(flags & kParamFlagQuietInfoText)) {
                KTextBuffer<char, 256> narrow(true);
                narrow.Format("%S", m_uStrData);
                m_pOwner->SetInfoText(narrow);
            }
        }
        return S_OK;
    });
}

HRESULT KParameterData::GetLinkValue(uint32_t* out)
{
    return Guarded([&]() -> HRESULT {
        if (!m_pOwner) return E_FAIL;
        if (!out) return E_POINTER;
        *out = m_pOwner->GetLinkValue();
        return S_OK;
    });
}

HRESULT KParameterData::IsLinkFree()
{
    return Guarded([&]() -> HRESULT {
        if (!m_pOwner) return S_OK;
        return m_pOwner->IsLinkFree() ? S_OK : S_FALSE;
    });
}

HRESULT KParameterData::GetLinkOption(int32_t option, int32_t* out)
{
    return Guarded([&]() -> HRESULT {
        // Only option 8 is answered; any other option, or a value without an owner, gives E_FAIL.
        if (option != 8 || !m_pOwner) return E_FAIL;
        if (!out) return E_POINTER;
        *out = m_pOwner->GetLinkOption() ? 1 : 0;
        return S_OK;
    });
}

HRESULT KParameterData::GetFlags(int32_t* out)
{
    return AskDefinition(sites::kParDataBadFlags, sites::kParDataDefFlags, out, &IKParamDef::GetFlags, true);
}

HRESULT KParameterData::GetUserWord(uint32_t* out)
{
    // Unlike the guarded reads, this read makes no IsBad or definition check.
    if (!out) return E_POINTER;
    *out = m_UserWord;
    return S_OK;
}

HRESULT KParameterData::GetInterfaceValue(IUnknown** out)
{
    (void)out;  // these values hold no interface value
    return E_FAIL;
}

// ---- setters ----

void KParameterData::SetReal(const KSweepIndex& at, double value)
{
    // A borrowed container is never written; a type mismatch is reported but does not stop the
    // write, which needs only a real container.
    if (RefuseBad(sites::kParDataBadSetReal)) return;
    if (!Check(m_OwnsData, sites::kParDataSetRealOwns)) return;  // the container is someone else's
    Check(qvn_CheckType(m_ParamDef, IKParamDef::Real) || qvn_CheckType(m_ParamDef, IKParamDef::RealVector),
          sites::kParDataSetRealType);
    auto* real = ContainerAs<KRealParameter>(m_uNumData);
    if (Check(real != nullptr, sites::kParDataSetRealData)) real->At(at) = value;
}

// Change state is answered by the owner in IsChanged, and this does nothing.
void KParameterData::ClearChanged() {}

void KParameterData::SetInt(const KSweepIndex& at, int32_t value)
{
    if (RefuseBad(sites::kParDataBadSetInt)) return;
    if (!Check(m_OwnsData, sites::kParDataSetIntOwns)) return;
    Check(qvn_CheckType(m_ParamDef, IKParamDef::Integer) || qvn_CheckType(m_ParamDef, IKParamDef::Enumeration) ||
              qvn_CheckType(m_ParamDef, IKParamDef::Real),
          sites::kParDataSetIntType);
    auto* real = ContainerAs<KRealParameter>(m_uNumData);
    // The integer is stored as a double in the real container; Real definitions are accepted as
    // well.
    if (Check(real != nullptr, sites::kParDataSetIntData)) real->At(at) = static_cast<double>(value);
}

// ---- planned writes ----

void KParameterData::PlanWrites(KWritePlan& plan)
{
    // ownSetters holds only when the dynamic type is exactly KParameterData and not a derived
    // class; no change flag is attached.
    ResolvePlan(plan, typeid(*this) == typeid(KParameterData), nullptr);
}

void KParameterData::ResolvePlan(KWritePlan& plan, bool ownSetters, bool* changed)
{
    // Starts from an empty plan that points at this value, so a bad value, or one without a
    // definition, allows nothing.
    plan = KWritePlan{};
    plan.value = this;
    if (IsBad() || !m_ParamDef) return;
    int32_t type = kParamTypeEndMarker;
    int32_t flags = 0;
    // A definition that fails or throws is left to the full operations, which report it.
    try {
        if (m_ParamDef->GetType(&type) != S_OK || m_ParamDef->GetFlags(&flags) != S_OK) return;
    } catch (...) {
        return;
    }
    plan.type = type;
    plan.flags = flags;
    plan.changed = changed;
    plan.can = KWritePlan::kWalked;
    auto* real = ContainerAs<KRealParameter>(m_uNumData);
    auto* cmplx = ContainerAs<KCmplxParameter>(m_uNumData);
    // Direct real writes need an owned real container and the class's own setters; kSetInt also
    // covers Real definitions, matching SetInt's own type check.
    if (real && m_OwnsData && ownSetters) {
        plan.real = real->GetLayout();
        if (type == IKParamDef::Real || type == IKParamDef::RealVector) plan.can |= KWritePlan::kSetReal;
        if (type == IKParamDef::Integer || type == IKParamDef::Enumeration || type == IKParamDef::Real)
            plan.can |= KWritePlan::kSetInt;
    }
    if (type == IKParamDef::Integer || type == IKParamDef::Enumeration) plan.can |= KWritePlan::kReadsInt;
    // Complex direct writes do not depend on ownSetters, only on an owned complex container of a
    // Complex definition.
    if (cmplx && m_OwnsData && type == IKParamDef::Complex) {
        plan.cmplx = cmplx->GetLayout();
        plan.can |= KWritePlan::kSetCmplx;
    }
    if (IsTextKind(type)) plan.can |= KWritePlan::kSetText;
    // Quiet text is refused for an InfoString value with an owner, because SetString passes that
    // text on to the owner.
    if (ownSetters && !(m_pOwner && m_Type == IKParamDef::InfoString)) plan.can |= KWritePlan::kQuietText;
}

void KParameterData::SetCmplx(const KSweepIndex& at, complex value)
{
    if (RefuseBad(sites::kParDataBadSetCmplx)) return;
    if (!Check(m_OwnsData, sites::kParDataSetCmplxOwns)) return;
    Check(qvn_CheckType(m_ParamDef, IKParamDef::Complex), sites::kParDataSetCmplxType);
    auto* c = ContainerAs<KCmplxParameter>(m_uNumData);
    if (Check(c != nullptr, sites::kParDataSetCmplxData)) c->At(at) = value;
}

// Returns the definition's type when a container was resized and the end marker otherwise,
// including for the text reset. Ownership is checked first, because OwnedContainer deletes a
// container of the wrong class, and the unset marker is passed as the fill.
int32_t KParameterData::Resize(int32_t n1, int32_t n2)
{
    if (RefuseBad(sites::kParDataBadResize)) return kParamTypeEndMarker;
    if (!Check(m_ParamDef != nullptr, sites::kParDataDefResize)) return kParamTypeEndMarker;
    int32_t t = DefType();
    switch (t) {
    case IKParamDef::Real:
    case IKParamDef::RealVector:
    case IKParamDef::Integer:
    case IKParamDef::Enumeration: {
        bool integer = t == IKParamDef::Integer || t == IKParamDef::Enumeration;
        if (!Check(m_OwnsData, integer ? sites::kParDataResizeOwnsInt : sites::kParDataResizeOwnsReal))
            return kParamTypeEndMarker;
        OwnedContainer<KRealParameter>()->Resize(n1, n2, UnsetMarker(t));
        return t;
    }
    case IKParamDef::Complex: {
        if (!Check(m_OwnsData, sites::kParDataResizeOwnsCmplx)) return kParamTypeEndMarker;
        OwnedContainer<KCmplxParameter>()->Resize(n1, n2, kUnsetComplex);
        return t;
    }
    case IKParamDef::String:
    case IKParamDef::FileName:
        if (!Check(m_OwnsData, sites::kParDataResizeOwnsText)) return kParamTypeEndMarker;
        // Text kinds are reset to the empty string; ElementName and InfoString fall to the default
        // and are left unchanged.
        SetString(L"");
        break;
    default: break;
    }
    return kParamTypeEndMarker;
}

void KParameterData::SetText(const char* text)
{
    if (RefuseBad(sites::kParDataBadSetText)) return;
    // A non-text definition is reported here.
    bool textType = Check(qvn_CheckType(m_ParamDef, IKParamDef::String) ||
                              qvn_CheckType(m_ParamDef, IKParamDef::ElementName) ||
                              qvn_CheckType(m_ParamDef, IKParamDef::InfoString) ||
                              qvn_CheckType(m_ParamDef, IKParamDef::FileName),
                          sites::kParDataSetTextType);
    // Taking ownership of another kind's data would free what is not the value's.
    if (!textType) return;
    StoreText(text);
}

void KParameterData::StoreText(const char* text)
{
    // Unlike SetString, this never passes info text on to the owner.
    if (!IsTextKind(m_Type)) return;
    if (!text) text = "";
    size_t n = std::strlen(text);
    // Borrowed text turns into an owned copy: the pointer is dropped without freeing, so a new
    // buffer is allocated below.
    if (!m_OwnsData) {
        InvalidateWritePlans();
        m_OwnsData = true;
        m_uStrData = nullptr;  // the shared text stays with its owner
    } else if (n > m_Capacity && m_uStrData) {
        delete[] m_uStrData;
        m_uStrData = nullptr;
    }
    if (!m_uStrData) {
        if (n > UINT32_MAX - 16) throw std::bad_alloc();
        m_uStrData = new wchar_t[n + 16];
        m_Capacity = static_cast<uint32_t>(n + 15);
    }
    // Same sizing as SetString. For "hello", n is 5, the buffer holds 21 characters with capacity
    // 20, and terminators go at index 5 and 20.
    CopyNarrowToWide(m_uStrData, text, m_Capacity);
    m_uStrData[m_Capacity < n ? m_Capacity : n] = 0;
    m_uStrData[m_Capacity] = 0;
}

void KParameterData::SetModelData(IKEnumParamData* list)
{
    if (RefuseBad(sites::kParDataBadSetModel)) return;
    // Any other kind would keep its own data beside a list it can never read.
    if (!Check(qvn_CheckType(m_ParamDef, IKParamDef::DataModel), sites::kParDataSetModelType)) return;
    // Only an owned KParamArray is cleared and deleted; any other owned list is reported and not
    // freed.
    if (m_OwnsData && m_uModelData) {
        auto* array = dynamic_cast<KParamArray*>(m_uModelData);
        if (Check(array != nullptr, sites::kParDataSetModelArray)) {
            array->Clear();
            delete array;
        }
    }
    InvalidateWritePlans();
    // The new list is always borrowed, so the caller keeps ownership of it.
    m_OwnsData = false;
    m_uModelData = list;
}

// ---- members without a caller in the library ----

template <class C, class T>
void KParameterData::ReplaceContainer(const C* source, const T& unset)
{
    // A null source resets the value to an owned 1 by 1 container holding the unset value, freeing
    // the old container only if it was owned. Otherwise the source is assigned into an owned
    // container, and a borrowed container is left unchanged.
    InvalidateWritePlans();
    if (!source) {
        if (m_OwnsData) delete m_uNumData;
        m_uNumData = nullptr;
        m_OwnsData = true;
        OwnedContainer<C>()->At(0, 0) = unset;
        return;
    }
    if (!m_OwnsData) return;  // a shared container is not written
    *OwnedContainer<C>() = *source;
}

// The unset value follows the definition's current type.
void KParameterData::SetRealData(const KRealParameter* source) { ReplaceContainer(source, UnsetMarker(DefType())); }

void KParameterData::SetCmplxData(const KCmplxParameter* source) { ReplaceContainer(source, kUnsetComplex); }

void KParameterData::SetCmplxFromReal(const KRealParameter* source)
{
    auto* c = ContainerAs<KCmplxParameter>(m_uNumData);
    // Copies only into an owned complex container of the same size, with zero imaginary parts; any
    // mismatch does nothing.
    if (!source || !c || !m_OwnsData) return;
    if (c->GetSize1() != source->GetSize1() || c->GetSize2() != source->GetSize2()) return;
    for (int32_t j = 0; j < c->GetSize2(); ++j)
        for (int32_t i = 0; i < c->GetSize1(); ++i) c->At(i, j) = complex(source->At(i, j), 0.0);
}

void KParameterData::MakeOwnCopy()
{
    // Shared numeric data and shared String or FileName text are cloned; a data model stays shared
    // and keeps its flag, and any other kind is reported and left borrowed.
    if (m_OwnsData) return;
    InvalidateWritePlans();
    int32_t t = DefType();
    if (IsRealKind(t) || t == IKParamDef::Complex) {
        m_uNumData = CloneContainer(m_uNumData);
    } else if (t == IKParamDef::String || t == IKParamDef::FileName) {
        const wchar_t* shared = m_uStrData;
        m_Capacity = CopyText(shared, m_uStrData);
    } else if (t == IKParamDef::DataModel) {
        return;  // stays shared
    } else {
        // Owning what is still shared would free someone else's data later.
        const CheckSite& s = sites::kParDataOwnCopyType;
        ReportProgramError(s.expression, s.file, s.line, s.kind);
        return;
    }
    m_OwnsData = true;
}

void KParameterData::ChangeType(int32_t newType)
{
    int32_t flags = 0;
    // Does nothing unless the definition allows a type change.
    if (!m_ParamDef || FAILED(m_ParamDef->GetFlags(&flags)) || !(flags & kParamFlagTypeChangeable)) return;
    InvalidateWritePlans();
    int32_t t = DefType();
    // Owned data is freed when the type really changes. A borrowed value is rebuilt as owned even
    // for the same type, and an owned value of the same type keeps its data.
    if (t != newType && m_OwnsData) FreeData();
    if (t != newType || !m_OwnsData) {
        DropData();  // shared data stays with its owner
        switch (newType) {
        case IKParamDef::Real: {
            auto* real = new KRealParameter(1, 1);
            real->At(0, 0) = 0.0;
            m_uNumData = real;
            break;
        }
        // A new Real value starts as one cell holding 0.0 and a Complex value as one cell, while
        // String gets no buffer until text is stored; any other type is reported and ends owned
        // with no data.
        case IKParamDef::Complex: m_uNumData = new KCmplxParameter(1, 1); break;
        case IKParamDef::String: break;
        default: {
            const CheckSite& s = sites::kParDataChangeType;
            ReportProgramError(s.expression, s.file, s.line, s.kind);
            break;
        }
        }
        m_OwnsData = true;
        // The definition itself is retyped only when it is a KParamDef.
        if (auto* def = dynamic_cast<KParamDef*>(m_ParamDef)) def->SetType(newType);
    }
    m_Type = newType;
}

KRealParameter* KParameterData::GetRealContainer()
{
    // Throws with the shared message text instead of returning an HRESULT, and reports nothing to
    // the owner.
    if (!CheckParamType(IKParamDef::Real)) throw std::runtime_error(g_ParamErrorText);
    return FetchRealData();
}

KCmplxParameter* KParameterData::GetCmplxContainer()
{
    if (!CheckParamType(IKParamDef::Complex)) throw std::runtime_error(g_ParamErrorText);
    // Null when a real container serves the complex value.
    return dynamic_cast<KCmplxParameter*>(FetchCmplxData());
}

IKEnumParamData* KParameterData::GetModelList()
{
    if (!CheckParamType(IKParamDef::DataModel)) throw std::runtime_error(g_ParamErrorText);
    return m_uModelData;
}

}  // namespace qvn
