/*
 * Implements the base electrical model the host drives: reference counting, interface lookup over
 * two base tables, initialisation, and a set of helpers for derived models. Initialisation fetches
 * the host's parameter list, reads the sweep length, checks each parameter's vector length against
 * it, then stores the element's version and simulator settings before calling Prepare. Every
 * host-called operation runs inside Guarded, which routes any exception through ReportCaught to
 * the element's message interface or its own report methods. Until Initialize has stored a sweep
 * and an element, frequency reads 0.0, reports are dropped and the simulator values fall back to
 * defaults. Derived models override the empty hooks and GetYMatrix, and the base noise matrix is
 * built from that Y-matrix.
 */
#include "framework/electmodel.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <fstream>
#include <new>
#include <stdexcept>

#include "foundation/convert.h"
#include "foundation/report.h"
#include "foundation/textbuf.h"
#include "framework/check_sites.h"
#include "framework/paramarray.h"
#include "qvn/host.h"
#include "qvn/paramdef.h"

namespace qvn {

namespace {

// Exception texts cross to the host as wide text of at most 255 characters. Each thread
// has its own buffer, so that a report never carries another thread's text.
thread_local wchar_t g_ReportText[256];

// Gives an empty string for null text. When mbstowcs rejects the bytes, CopyNarrowToWide fills the
// buffer instead. The result lives in the thread's buffer, so the next call on the same thread
// overwrites it.
const wchar_t* WideForReport(const char* text)
{
    g_ReportText[0] = 0;
    if (text && std::mbstowcs(g_ReportText, text, 255) == static_cast<size_t>(-1)) CopyNarrowToWide(g_ReportText, text, 255);
    // mbstowcs leaves the text unterminated when it fills all 255 places, so the last slot is
    // terminated by hand.
    g_ReportText[255] = 0;
    return g_ReportText;
}

// Gives 0 when the parameter has no definition interface, so no definition flag then counts as
// set. The reference gained by the query is released here.
int32_t DefinitionFlags(IKParameterData* param)
{
    IKParamDef* def = nullptr;
    int32_t flags = 0;
    if (SUCCEEDED(param->QueryInterface(kIID_IKParamDef, reinterpret_cast<void**>(&def))) && def) {
        def->GetFlags(&flags);
        def->Release();
    }
    return flags;
}

// Indexed by extraction level 0 to 4, matching the count of 5 that GetNumbLevels gives.
const char* const kLevelNames[5] = {"Level 0: Simplest model", "Level 1: 1st order (lumped)",
                                    "Level 2: 2nd order (lump./dist.)", "Level 3: Distributed",
                                    "Level 4: Most accurate"};

}  // namespace

// The noise matrix starts at 1 by 1 and is resized on each noise-matrix call.
KElectModel::KElectModel() : m_NoiseMtx(1, 1, true) {}

KElectModel::~KElectModel()
{
    // The element is held without a reference of its own, so it is only dropped here, not
    // released.
    m_iElement = nullptr;
    FreeParams();
}

void KElectModel::FreeParams()
{
    // Only the array is freed. The entries obtained from Item are not released here.
    delete[] m_Params;
    m_Params = nullptr;
}

// Must run inside a catch handler, because the bare throw rethrows the active exception. A fatal
// error gets the suffix, so "Bad value" becomes "Bad value in QueryInterface", and is both shown
// and reported as fatal. A std::exception whose text is kKeepErrorText is passed over, and
// anything else gets the fixed text.
void KElectModel::ReportCaught(const char* fatalSuffix, const wchar_t* unexpectedText)
{
    try {
        try {
            throw;
        } catch (KFatalErrorExcept& e) {
            std::string text = e.GetText() ? e.GetText() : "";
            text += fatalSuffix;
            ShowFatalError(text.c_str());
            ReportFatalError(WideForReport(text.c_str()));
        } catch (std::exception& e) {
            if (std::strcmp(e.what(), kKeepErrorText) != 0) ReportError(WideForReport(e.what()));
        } catch (...) {
            ReportError(unexpectedText);
        }
    } catch (...) {
        // A report that fails itself has nowhere left to go.
    }
}

HRESULT QVN_STDCALL KElectModel::QueryInterface(REFIID riid, void** out)
{
    // Both IUnknown and the two model interfaces resolve to the same IKElectModel2 base, so
    // identity queries always give one pointer. The extraction interfaces resolve to the other
    // base.
    return Guarded(" in QueryInterface", L"Unexpected exception in QueryInterface", [&]() -> HRESULT {
        if (!Check(out != nullptr, sites::kModelQueryOut)) return E_POINTER;
        if (riid == kIID_IKElectModel || riid == kIID_IUnknown || riid == kIID_IKElectModel2) {
            *out = static_cast<IKElectModel2*>(this);
        } else if (riid == kIID_IKExtract_Model || riid == kIID_IKExtract_ModelEx) {
            *out = static_cast<IKExtract_ModelEx*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        // Each successful lookup adds a reference, as COM requires of QueryInterface.
        AddRef();
        return S_OK;
    });
}

// The count starts at 0, so whoever creates the model must add the first reference.
ULONG QVN_STDCALL KElectModel::AddRef() { return static_cast<ULONG>(++m_RefCount); }

ULONG QVN_STDCALL KElectModel::Release()
{
    // A local copy is returned, because the members are gone once delete runs.
    int32_t count = --m_RefCount;
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

// Both answers come from the same flag. Unless an override breaks the pairing, exactly one of
// IsPassive and IsNoiseless answers S_OK.
HRESULT QVN_STDCALL KElectModel::IsPassive() { return (m_Flags & kPassive) ? S_OK : S_FALSE; }
HRESULT QVN_STDCALL KElectModel::IsNoiseless() { return (m_Flags & kPassive) ? S_FALSE : S_OK; }
HRESULT QVN_STDCALL KElectModel::FinishConstruction() { return 0; }

HRESULT QVN_STDCALL KElectModel::ResetWarnings()
{
    // Clears the once-only mask, so each warning code can be posted again.
    m_ReportedWarnings = 0;
    return S_OK;
}

// The array is reused when the count is unchanged; otherwise it is reallocated with null entries.
// A count above kMaxHostCount throws bad_alloc, which the Guarded caller turns into a report.
HRESULT KElectModel::FetchParams(IKEnumParamData* params)
{
    int32_t count = 0;
    // A count that cannot be read leaves no parameters rather than a stale array under a new count.
    if (!params || FAILED(params->Count(&count)) || count < 0) {
        FreeParams();
        m_nParams = 0;
        return E_UNEXPECTED;
    }
    if (count > kMaxHostCount) throw std::bad_alloc();  // refused before allocating
    if (count != m_nParams || !m_Params) {
        FreeParams();
        if (count > 0) m_Params = new IKParameterData*[static_cast<size_t>(count)]();
    }
    m_nParams = count;
    for (int32_t i = 0; i < count; ++i) {
        // Each entry is cleared before Item so that a failed fetch leaves no stale pointer. With 3
        // entries and a failing Item(1), entries 1 and 2 end up null, entry 0 is kept, and
        // m_nParams stays 3.
        m_Params[i] = nullptr;
        if (FAILED(params->Item(i, &m_Params[i]))) {
            for (int32_t k = i; k < count; ++k) m_Params[k] = nullptr;
            return E_UNEXPECTED;
        }
    }
    return S_OK;
}

HRESULT KElectModel::InitializeBody(IKParameterData* sweep, IKEnumParamData* params, IKElectModInterface* element)
{
    if (FetchParams(params) != S_OK) {
        // On a first initialisation the report would have no element to reach.
        if (!m_iElement) m_iElement = element;
        ReportError(L"Unexpected error");
        return E_UNEXPECTED;
    }
    // The hook runs before any sweep check, and even when no sweep is given.
    OnParamsFetched();
    // Without a sweep, the sweep, element, grid size and settings from an earlier initialisation
    // are kept.
    if (!sweep) return S_OK;

    m_Sweep = sweep;
    m_iElement = element;
    int32_t points = 0;
    if (FAILED(sweep->GetNumbRows(&points)) || points < 1) {
        ReportError(L"The frequency sweep has no points");
        return E_FAIL;
    }
    // The sweep's rows set the first grid dimension, and the second is fixed at 1. A 101-row sweep
    // gives the grid {101, 1}.
    m_NumbPoints1 = points;
    m_NumbPoints2 = 1;

    std::wstring message;
    for (int32_t i = 0; i < m_nParams; ++i) {
        if (CheckVectorLength(m_Params[i], m_NumbPoints1, m_NumbPoints2, message, nullptr) != S_OK) {
            ReportError(message.c_str());
            return E_FAIL;
        }
    }

    if (element) {
        KComPtr<IKElementProperties> properties;
        if (SUCCEEDED(element->QueryInterface(kIID_IKElementProperties, reinterpret_cast<void**>(&properties))) &&
            properties) {
            int32_t version = 0;
            // A missing version, or one below 1, becomes the largest int32_t. When the element has
            // no properties interface, m_ModVersion keeps its earlier value.
            if (properties->GetIntProperty("ModVersion", &version) != S_OK || version < 1) version = 2147483647;
            m_ModVersion = version;
        }
        // Held with its reference and replaced on every initialisation, so none is leaked.
        m_SimSettings = nullptr;
        // A failed query is cleared in case it wrote into the pointer anyway.
        if (FAILED(element->QueryInterface(kIID_IKSimSettings, reinterpret_cast<void**>(&m_SimSettings))))
            m_SimSettings = nullptr;
    } else {
        m_SimSettings = nullptr;
    }

    // Runs last, once every piece of state above is in place.
    Prepare(0);
    return S_OK;
}

HRESULT QVN_STDCALL KElectModel::Initialize(IKParameterData* sweep, IKEnumParamData* params,
                                            IKElectModInterface* element)
{
    return Guarded(" while initializing the model", L"Unexpected exception while initializing the model",
                   [&] { return InitializeBody(sweep, params, element); });
}

HRESULT KElectModel::CheckVectorLength(IKParameterData* param, int32_t n1, int32_t n2, std::wstring& message)
{
    // Starts a walk with no enclosing data-model lists.
    return CheckVectorLength(param, n1, n2, message, nullptr);
}

HRESULT KElectModel::CheckVectorLength(IKParameterData* param, int32_t n1, int32_t n2, std::wstring& message,
                                       const DataModelPath* path)
{
    // A missing entry has no length to check.
    if (!Check(param != nullptr, sites::kModelVectorParam)) return S_OK;
    // Builds the message from the parameter's name and the two numbers, with an empty name when
    // the parameter has none, and fails the check.
    auto fail = [&](const wchar_t* format, int32_t length, int32_t expected) {
        const wchar_t* name = nullptr;
        param->GetName(&name);
        KTextBuffer<wchar_t, 256> text(true);
        text.Format(format, name ? name : L"", length, expected);
        message = static_cast<const wchar_t*>(text);
        return E_FAIL;
    };
    int32_t type = -1;
    param->GetType(&type);
    if (type == IKParamDef::DataModel) {
        IKEnumParamData* list = nullptr;
        if (FAILED(param->GetModelData(&list)) || !list) return S_OK;
        // A list that holds itself, directly or further down, has no end to walk.
        int32_t depth = 0;
        // The chain of enclosing lists lives on the callers' stacks. A list fails as nested too
        // deeply once 65 enclosing lists lie above it.
        for (const DataModelPath* p = path; p; p = p->parent, ++depth) {
            if (p->list == list) return fail(L"The data model of parameter %ls contains itself", 0, 0);
            if (depth >= kMaxDataModelDepth)
                return fail(L"The data model of parameter %ls is nested more than %d deep", kMaxDataModelDepth, 0);
        }
        const DataModelPath here{list, path};
        int32_t count = 0;
        list->Count(&count);
        for (int32_t i = 0; i < count; ++i) {
            IKParameterData* item = nullptr;
            // Items that cannot be fetched are skipped rather than failing the walk.
            if (FAILED(list->Item(i, &item)) || !item) continue;
            if (CheckVectorLength(item, n1, n2, message, &here) != S_OK) return E_FAIL;
        }
        return S_OK;
    }
    // A real vector is a vector of its own (one value per binned set), not a value over the sweep.
    if (type != IKParamDef::Real && type != IKParamDef::Complex && type != IKParamDef::Integer) return S_OK;

    int32_t rows = 0, cols = 0;
    param->GetNumbRows(&rows);
    param->GetNumbCols(&cols);
    // One row counts as a single value used over the whole sweep. With n1 = 101, rows of 1 or 101
    // pass, while 50 rows fail with "(len=50)" and "(len=101)" unless the definition allows a free
    // length.
    if (rows >= 2 && rows != n1 && !(DefinitionFlags(param) & kParamFlagFreeVectorLength))
        return fail(L"The vector length of parameter %ls (len=%d) must match the vector length of _FREQ (len=%d)", rows,
                    n1);
    // Since InitializeBody fixes n2 at 1, any parameter with two or more columns fails here unless
    // the free-length flag is set.
    if (cols >= 2 && cols != n2 && !(DefinitionFlags(param) & kParamFlagFreeVectorLength))
        return fail(L"The vector length of parameter %ls (len=%d) must match the vector length of the second sweep (len=%d)",
                    cols, n2);
    return S_OK;
}

HRESULT QVN_STDCALL KElectModel::GetYMatrix(const KSweepIndex*, complex*** rows, int32_t* size)
{
    // Null outputs are refused before the guard, so they produce no report.
    if (!rows || !size) return E_POINTER;
    return Guarded(" when getting Y matrix", L"Unexpected exception when getting Y matrix", [&] {
        // Derived models override this. With the base version, every noise-matrix call fails with
        // "Error getting Y parameters".
        ReportError(L"GetYMatrix not implemented");
        return E_NOTIMPL;
    });
}

HRESULT KElectModel::GetYMatrixNotForModel(const KSweepIndex*, complex***, int32_t*)
{
    return Guarded(" in GetYMatrix", L"Unexpected exception in GetYMatrix", [&] {
        ReportError(L"Y Matrix not implemented for model");
        return E_NOTIMPL;
    });
}

// Builds the noise correlation matrix from the model's own Y-matrix. The result rows are handed
// out through GetData from the member m_NoiseMtx, which the next call resizes and refills.
HRESULT KElectModel::NoiseMatrixBody(const KSweepIndex* point, complex*** rows, int32_t* size)
{
    complex** y = nullptr;
    int32_t n = 0;
    if (IsPassive() == S_OK) {
        if (FAILED(GetYMatrix(point, &y, &n))) throw std::runtime_error("Error getting Y parameters");
        m_NoiseMtx.Resize(n, n);
        double t = 290.0;
        int32_t tempIndex = GetTempParamIndex();
        // A temperature parameter is read at the requested point, or at {0, 0} when no point is
        // given. Otherwise the simulator settings must supply the temperature.
        if (tempIndex >= 0) {
            t = GetRealParam(tempIndex, point ? *point : KSweepIndex(0, 0));
        } else if (!m_SimSettings || FAILED(m_SimSettings->GetTemperature(&t))) {
            throw std::runtime_error("Cannot get temperature from simulator");
        }
        // C = (Y + Y^H) * T / 580. At 290 K the factor is 0.5, so a 1 by 1 Y of 0.02+0.01j gives
        // 0.02.
        const double f = t * 0.5 / 290.0;
        // Both y and m_NoiseMtx are indexed from 1 to n.
        for (int32_t r = 1; r <= n; ++r)
            for (int32_t c = 1; c <= n; ++c) m_NoiseMtx(r, c) = (y[r][c] + conj(y[c][r])) * f;
    } else if (IsNoiseless() == S_OK) {
        if (FAILED(GetYMatrix(point, &y, &n))) throw std::runtime_error("Error getting Y parameters");
        m_NoiseMtx.Resize(n, n);
        m_NoiseMtx.Fill(ComplexZero);
    } else {
        // Asking this same operation again would never return: a model that is neither
        // passive nor noiseless brings its own noise matrix.
        throw std::runtime_error("Error getting noise model");
    }
    *size = n;
    // *size and rows are written only when the matrix was built.
    m_NoiseMtx.GetData(rows);
    return S_OK;
}

HRESULT QVN_STDCALL KElectModel::GetNoiseMatrix(const KSweepIndex* point, complex*** rows, int32_t* size)
{
    if (!rows || !size) return E_POINTER;
    return Guarded(" when getting noise correlation matrix",
                   L"Unexpected exception when getting noise correlation matrix",
                   [&] { return NoiseMatrixBody(point, rows, size); });
}

// Default hooks: no preparation, no reaction to fetched parameters, no temperature parameter (so
// the simulator supplies it), no extraction, and cache version 0.
void KElectModel::Prepare(int32_t) {}
void KElectModel::OnParamsFetched() {}
int32_t KElectModel::GetTempParamIndex() { return -1; }
void KElectModel::DoExtractModel(IKNetlistBuilder*, int32_t) {}
int32_t KElectModel::GetCacheVersion() { return 0; }

bool KElectModel::SendMessage(int32_t kind, uint32_t code, const wchar_t* text)
{
    // A false result tells the Report methods to fall back to the element's own report calls.
    if (!m_iElement) return false;
    KComPtr<IKElementMessages> messages;
    if (FAILED(m_iElement->QueryInterface(kIID_IKElementMessages, reinterpret_cast<void**>(&messages))) || !messages)
        return false;
    if (kind == kMessageWarning) {
        // The code indexes a 32-bit mask, so codes of 32 or more are refused rather than shifted
        // out of range.
        if (!Check(code < static_cast<uint32_t>(WarningCount), sites::kModelWarningCode))
            return messages->PostMessage(kMessageError, 0, L"Warning code out of range") >= 0;
        // Code 3 uses bit 8. A repeat of an already posted code returns true without posting
        // again.
        const uint32_t bit = 1u << code;
        if (m_ReportedWarnings & bit) return true;
        m_ReportedWarnings |= bit;
    }
    // A non-negative result is a success under the HRESULT convention.
    return messages->PostMessage(kind, 0, text) >= 0;
}

bool KElectModel::SendMessageF(int32_t kind, uint32_t code, const wchar_t* format, ...)
{
    // Formats into a 1024-character buffer and sends through SendMessage, so the same warning mask
    // applies.
    KTextBuffer<wchar_t, 1024> text(false);
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    return SendMessage(kind, code, text);
}

bool KElectModel::LogMessage(std::ofstream& stream, int32_t kind, uint32_t, const wchar_t* text)
{
    if (!stream.is_open()) return false;
    // Any kind other than warning or info is labelled "Error". The code argument is ignored.
    const char* word = kind == kMessageWarning ? "Warning" : kind == kMessageInfo ? "Info" : "Error";
    KNarrowFromWide narrow(text ? text : L"");
    // std::endl flushes the stream after each line.
    stream << word << ": " << static_cast<const char*>(narrow) << std::endl;
    return true;
}

bool KElectModel::LogMessageF(std::ofstream& stream, int32_t kind, uint32_t code, const wchar_t* format, ...)
{
    KTextBuffer<wchar_t, 1024> text(false);
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    return LogMessage(stream, kind, code, text);
}

void KElectModel::ReportWarning(const wchar_t* text)
{
    if (!m_iElement) return;
    // Falls back to the element's own report calls when no message interface can be reached.
    if (!SendMessage(kMessageWarning, 0, text)) m_iElement->ReportWarning(text);
}

void KElectModel::ReportError(const wchar_t* text)
{
    if (!m_iElement) return;
    if (!SendMessage(kMessageError, 0, text)) m_iElement->ReportError(text, false);
}

void KElectModel::ReportFatalError(const wchar_t* text)
{
    if (!m_iElement) return;
    // The true argument marks the report as fatal.
    if (!SendMessage(kMessageError, 0, text)) m_iElement->ReportError(text, true);
}

double KElectModel::GetFrequency(const KSweepIndex& point)
{
    if (!m_Sweep) return 0.0;
    // Stays 0.0 if GetReal leaves it untouched.
    double f = 0.0;
    m_Sweep->GetReal(point, &f);
    return f;
}

const wchar_t* KElectModel::GetElementName()
{
    const wchar_t* name = nullptr;
    if (m_iElement && SUCCEEDED(m_iElement->GetName(&name)) && name) return name;
    // Never returns null, so callers can format the result directly.
    return L"";
}

const char* KElectModel::GetElementNameA()
{
    // Each thread has its own 65-byte buffer. A name that cannot be converted gives an empty
    // string.
    thread_local char s_Name[65];
    s_Name[0] = 0;
    if (std::wcstombs(s_Name, GetElementName(), 64) == static_cast<size_t>(-1)) s_Name[0] = 0;
    // wcstombs leaves the text unterminated when it fills all 64 bytes.
    s_Name[64] = 0;
    return s_Name;
}

const char* KElectModel::GetPortName()
{
    // One static buffer is shared by every call and every model, and each call overwrites it.
    static KTextBuffer<char, 128> s_Port(false);
    const wchar_t* name = GetElementName();
    if (std::wcsncmp(name, L"PORT", 4) == 0) {
        // An element named "PORT1" whose integer parameter 0 is 2 gives "PORT_2". Other elements
        // get "name.id" from the string of mapped parameter 0.
        s_Port.Format("PORT_%d", GetIntParam(0));
    } else if (GetNumbParams() > 0) {
        const wchar_t* id = nullptr;
        IKParameterData* first = GetParam(0, true);
        if (first && SUCCEEDED(first->GetString(&id)) && id)
            s_Port.Format("%S.%S", name, id);
        else
            s_Port.Format("%S", name);
    }
    return s_Port;
}

double KElectModel::GetElementValue()
{
    double value = 0.0;
    if (Check(m_iElement != nullptr, sites::kModelElementValue)) m_iElement->GetValue(&value);
    return value;
}

double KElectModel::GetSimValue1()
{
    // 1e-6 is the value used when there are no settings or the getter leaves the value unchanged.
    double value = 1e-6;
    if (m_SimSettings) m_SimSettings->GetSimValue1(&value);
    return value;
}

double KElectModel::GetSimValue2()
{
    double value = 1e-6;
    if (m_SimSettings) m_SimSettings->GetSimValue2(&value);
    return value;
}

int32_t KElectModel::GetSimFlags()
{
    int32_t flags = 0;
    if (m_SimSettings) m_SimSettings->GetSimFlags(&flags);
    return flags;
}

IUnknown* KElectModel::GetElementExt()
{
    // Queried once and cached. A failed query leaves the member null, so the next call tries
    // again. The cached member keeps the reference.
    if (!m_ElementExt && m_iElement &&
        FAILED(m_iElement->QueryInterface(kIID_IKElementExt, reinterpret_cast<void**>(&m_ElementExt))))
        m_ElementExt = nullptr;
    return m_ElementExt;
}

IUnknown* KElectModel::QueryElementService()
{
    IUnknown* service = nullptr;
    // Not cached, so the caller holds the reference the query returned and must release it.
    if (!m_iElement || FAILED(m_iElement->QueryInterface(kIID_IKElementService, reinterpret_cast<void**>(&service))))
        return nullptr;
    return service;
}

// Extraction

HRESULT QVN_STDCALL KElectModel::CanExtract() { return S_FALSE; }

HRESULT QVN_STDCALL KElectModel::ExtractModel(IKNetlistBuilder* builder, int32_t level, IUnknown* callback)
{
    return Guarded(" in ExtractModel", L"Unexpected exception in ExtractModel", [&]() -> HRESULT {
        if (!builder) return E_POINTER;
        // Stored before DoExtractModel so nested extractions can read it. It stays set after the
        // call.
        m_ExtractCallback = callback;
        DoExtractModel(builder, level);
        return S_OK;
    });
}

HRESULT QVN_STDCALL KElectModel::GetNumbLevels(int32_t* n)
{
    if (!n) return E_POINTER;
    *n = 5;
    return S_OK;
}

HRESULT QVN_STDCALL KElectModel::GetLevelName(int32_t level, const char** name)
{
    if (!name) return E_POINTER;
    // The unsigned cast turns negatives into huge values, so one comparison rejects both ends: -1
    // becomes 4294967295. Out-of-range levels leave *name untouched but still return S_OK.
    if (static_cast<uint32_t>(level) < 5u) *name = kLevelNames[level];
    return S_OK;
}

// Reserved slots answer with failure or S_FALSE. CanExtractEx ignores its option and answers as
// CanExtract does.
HRESULT QVN_STDCALL KElectModel::ExtractReserved7() { return E_FAIL; }
HRESULT QVN_STDCALL KElectModel::ExtractReserved8(void*, void*, void*, void*) { return E_FAIL; }
HRESULT QVN_STDCALL KElectModel::ExtractReserved9(void*, void*, void*) { return E_FAIL; }
HRESULT QVN_STDCALL KElectModel::ExtractReserved10(void*, void*) { return E_FAIL; }
HRESULT QVN_STDCALL KElectModel::ExtractReserved11(void*, void*, void*) { return E_FAIL; }
HRESULT QVN_STDCALL KElectModel::CanExtractEx(IUnknown*) { return CanExtract(); }
HRESULT QVN_STDCALL KElectModel::ExtractReserved13(void*, void*) { return S_FALSE; }

}  // namespace qvn
