/*
 * Implements the parameter list handed to components, together with the binning selection the same
 * object exposes. The host sizes the bin values with SetNumbBinValues, fills them with
 * SetBinValue, then calls SelectSet. Select treats parameters flagged for binning as (low, high)
 * pairs in list order, one pair per bin value, and takes the number of candidate sets from
 * multi-row real vectors. The first set whose pairs all bracket their bin values becomes the
 * selected set, and each failure leaves a message for GetErrorText. The list deletes its parameter
 * values only in Clear.
 */
#include "framework/paramarray.h"

#include <new>

#include "framework/check_sites.h"
#include "framework/component.h"
#include "framework/paramdata.h"
#include "qvn/paramdef.h"
#include "win32/win32.h"

namespace qvn {

namespace {

// Messages are cut at 127 characters. Microsoft's meaning of %S: a wide text.
template <class... Args>
std::string Message(const char* format, Args... args)
{
    // The buffer is zeroed and _snprintf may write at most 127 characters, so the last byte keeps
    // the text terminated even when _snprintf truncates without adding a terminator.
    char text[128] = {};
    _snprintf(text, 127, format, args...);
    return text;
}

}  // namespace

// ---- binning ----

HRESULT KBinnedParameters::SetNumbBinValues(int32_t count)
{
    // An unchanged count keeps the existing values. Any other count replaces the array with zeroed
    // values, and a count of zero leaves no array. On failure the old array stays.
    if (count == m_NumbBinValues) return S_OK;
    if (count < 0) return E_INVALIDARG;  // no allocation from a negative count
    if (count > kMaxHostCount) return E_OUTOFMEMORY;
    double* values = nullptr;
    if (count > 0) {
        values = new (std::nothrow) double[static_cast<size_t>(count)]();
        if (!values) return E_OUTOFMEMORY;
    }
    delete[] m_BinValues;
    m_BinValues = values;
    m_NumbBinValues = count;
    return S_OK;
}

HRESULT KBinnedParameters::SetBinValue(int32_t index, double value)
{
    // Valid indices are 0..count-1, where count is the last value given to SetNumbBinValues.
    if (index >= 0 && index < m_NumbBinValues) {
        m_BinValues[index] = value;
        return S_OK;
    }
    m_ErrorText = "Binning parameter index out of range";
    return E_FAIL;
}

HRESULT KBinnedParameters::SelectSet()
{
    try {
        return Select();
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT KBinnedParameters::Select()
{
    const int32_t n = m_NumbBinValues;
    // With no bin values there is nothing to select, and the previous selection stands.
    if (n <= 0) return S_OK;
    int32_t count = 0;
    m_pList->Count(&count);
    std::vector<int32_t> binning;
    int32_t sets = 1;
    bool setsFixed = false;
    for (int32_t i = 0; i < count; ++i) {
        IKParameterDataEx* p = nullptr;
        m_pList->ItemEx(i, &p);
        if (!p) continue;
        int32_t flags = 0;
        p->GetFlags(&flags);
        // A parameter is recorded as binning from its flag alone, whatever its type; only real
        // vectors count toward the number of sets below.
        if (flags & kParamFlagBinning) binning.push_back(i);
        int32_t type = kParamTypeEndMarker;
        p->GetType(&type);
        if (type != IKParamDef::RealVector) continue;
        int32_t length = 0;
        p->GetNumbRows(&length);
        // Single-row vectors are shared by every set. The first longer vector fixes the set count
        // and every later one must match it; with no such vector there is one set.
        if (length == 1) continue;
        if (!setsFixed) {
            sets = length;
            setsFixed = true;
        } else if (length != sets) {
            const wchar_t* name = nullptr;
            p->GetName(&name);
            m_ErrorText = Message("Parameter '%S' length is %d, must be %d", name ? name : L"", length, sets);
            return E_FAIL;
        }
    }
    const int32_t b = static_cast<int32_t>(binning.size());
    // Exactly two binning parameters are needed per bin value. For example, two bin values need
    // four parameters, paired as (0,1) and (2,3).
    if (b != 2 * n) {
        m_ErrorText = Message("Found %d binning parameters, expected %d", b, 2 * n);
        return E_FAIL;
    }
    double lo = 0.0;
    double hi = 0.0;
    for (int32_t s = 0; s < sets; ++s) {
        const KSweepIndex at(s, 0);
        bool match = true;
        for (int32_t k = 0; k + 1 < b && match; k += 2) {
            IKParameterData* low = nullptr;
            IKParameterData* high = nullptr;
            m_pList->Item(binning[k], &low);
            m_pList->Item(binning[k + 1], &high);
            if (low) low->GetReal(at, &lo);
            if (high) high->GetReal(at, &hi);
            double v = m_BinValues[k / 2];
            // The range is half-open, lo <= v < hi, so a value equal to a set's upper bound does
            // not match that set. Bounds are read from row s, column 0.
            if (v < lo || v >= hi) match = false;
        }
        // The first matching set wins, and later sets are not checked.
        if (match) {
            m_SelectedSet = s;
            return S_OK;
        }
    }
    std::string text = "No parameter sets match the constraints ( ";
    for (int32_t k = 0; k < n; ++k) text += Message("%g ", m_BinValues[k]);
    text += ")";
    m_ErrorText = text;
    return E_FAIL;
}

HRESULT KBinnedParameters::GetSelectedSet(int32_t* out)
{
    if (!out) return E_POINTER;
    *out = m_SelectedSet;
    return S_OK;
}

HRESULT KBinnedParameters::GetErrorText(const char** out)
{
    if (!out) return E_POINTER;
    *out = m_ErrorText.c_str();
    return S_OK;
}

// ---- the list ----

KParamArray::KParamArray(int32_t reserve) : KBinnedParameters(this) { Reserve(reserve); }

KParamArray::~KParamArray() { m_Params.clear(); }  // the owner deletes the values first (Clear)

void KParamArray::Reserve(int32_t n)
{
    if (n > 0) m_Params.reserve(static_cast<size_t>(n));
}

HRESULT KParamArray::QueryInterface(REFIID riid, void** out)
{
    if (!Check(out != nullptr, sites::kParArrayQueryOut)) return E_POINTER;
    // IUnknown is answered with the enumeration interface, and a reference is added only on
    // success.
    if (riid == kIID_IKEnumParamData || riid == kIID_IUnknown) {
        *out = static_cast<IKEnumParamData*>(this);
    } else if (riid == kIID_IKBinnedParameters) {
        *out = static_cast<IKBinnedParameters*>(this);
    } else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

HRESULT KParamArray::Item(int32_t index, IKParameterData** out)
{
    // out receives ItemAt's result even for an out-of-range index; that case is then reported as
    // E_FAIL.
    if (!out) return E_POINTER;
    *out = ItemAt(index);
    return index >= 0 && index < Size() ? S_OK : E_FAIL;
}

HRESULT KParamArray::ItemEx(int32_t index, IKParameterDataEx** out)
{
    if (!out) return E_POINTER;
    *out = ItemAt(index);
    return index >= 0 && index < Size() ? S_OK : E_FAIL;
}

HRESULT KParamArray::Count(int32_t* out)
{
    if (!out) return E_POINTER;
    *out = Size();
    return S_OK;
}

void KParamArray::Clear()
{
    // Write plans are invalidated first, before the values are deleted and the list is emptied.
    InvalidateWritePlans();
    for (KParameterData* value : m_Params) delete value;
    m_Params.clear();
}

void KParamArray::ShowError(int32_t code, const char* text)
{
    (void)code;
    ShowHostMessage(text, "Error in KParamArray", MB_ICONERROR);
}

}  // namespace qvn
