/*
 * Out-of-line parts of the COM helpers: a VARIANT holder that stores text as a BSTR, a lock on an
 * HGLOBAL stream's memory, stream creation, and position and size helpers that all go through one
 * private Seek wrapper. GetStreamSize saves the current position, seeks to the end to read the
 * size and seeks back, so the caller's position is kept. Each parameter reader builds a
 * KSweepIndex from the element index and the point's frequency index, ignores the host's result
 * code and returns zero when the host writes nothing.
 */
#include "foundation/comptr.h"

#include <cstring>

#include "foundation/convert.h"

namespace qvn {

KVariantWrapper::KVariantWrapper()
{
    // Zeroes the whole union as well as the type tag that VariantInit sets, so no stale bits are
    // left in the value fields.
    std::memset(&m_Value, 0, sizeof m_Value);
    VariantInit(&m_Value);
}

KVariantWrapper::KVariantWrapper(const char* text)
{
    // The type must be VT_EMPTY before the assignment runs, because the assignment first calls
    // VariantClear on the current contents.
    m_Value.vt = VT_EMPTY;
    *this = text;
}

KVariantWrapper::~KVariantWrapper() { VariantClear(&m_Value); }

KVariantWrapper& KVariantWrapper::operator=(const char* text)
{
    // Frees whatever the variant held, including an earlier BSTR, before it is overwritten.
    HRESULT hr = VariantClear(&m_Value);
    DebugCheck(SUCCEEDED(hr), sites::kVariantClear);
    m_Value.vt = VT_BSTR;
    KWideFromNarrow wide(text);
    m_Value.bstrVal = SysAllocString(wide);
    // SysAllocString of a null text returns null, which is the intended result here; only a
    // non-null text that yields no BSTR is recorded as out of memory.
    if (!m_Value.bstrVal && text) {
        m_Value.vt = VT_ERROR;
        m_Value.scode = E_OUTOFMEMORY;
    }
    return *this;
}

KHGlobalView::KHGlobalView(IStream* stream) : m_hGlobal(nullptr), m_pData(nullptr)
{
    // Only a stream built over an HGLOBAL gives memory to lock; any other stream, or a null one,
    // leaves GetData returning null.
    if (stream && SUCCEEDED(GetHGlobalFromStream(stream, &m_hGlobal))) m_pData = GlobalLock(m_hGlobal);
}

KHGlobalView::~KHGlobalView()
{
    // Unlocks only after a lock that succeeded, so each GlobalLock is matched by exactly one
    // GlobalUnlock.
    if (m_hGlobal && m_pData) GlobalUnlock(m_hGlobal);
}

HRESULT CreateStorageStream(IStorage* storage, const char* name, IStream** out)
{
    KWideFromNarrow wide(name);
    if (!storage || !name) return E_INVALIDARG;
    // Create, exclusive, read and write.
    return storage->CreateStream(wide, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, out);
}

namespace {
void SeekStream(IStream* stream, int64_t move, DWORD origin, ULARGE_INTEGER* position)
{
    LARGE_INTEGER offset;
    offset.QuadPart = move;
    stream->Seek(offset, origin, position);
}
}  // namespace

uint64_t GetStreamPos(IStream* stream)
{
    ULARGE_INTEGER position;
    position.QuadPart = 0;
    // A move of zero from the current position reports that position without changing it; if Seek
    // fails, the result stays 0.
    SeekStream(stream, 0, STREAM_SEEK_CUR, &position);
    return position.QuadPart;
}

void SeekStreamEnd(IStream* stream) { SeekStream(stream, 0, STREAM_SEEK_END, nullptr); }

void SeekStreamTo(IStream* stream, uint64_t position)
{
    // Seek takes a signed offset from the start; positions past 2^63 do not occur.
    SeekStream(stream, static_cast<int64_t>(position), STREAM_SEEK_SET, nullptr);
}

uint64_t GetStreamSize(IStream* stream)
{
    uint64_t saved = GetStreamPos(stream);
    SeekStreamEnd(stream);
    uint64_t size = GetStreamPos(stream);
    SeekStreamTo(stream, saved);
    return size;
}

int GetParamVectorLength(IKParameterData* param)
{
    int32_t rows = 0;
    param->GetNumbRows(&rows);
    return rows;
}

namespace {
double RealAt(IKParameterData* param, const KSweepIndex& at)
{
    double value = 0.0;
    param->GetReal(at, &value);
    return value;
}
}  // namespace

// The element index is the first coordinate; the point's frequency index the second.
double GetParamRealAt(IKParameterData* param, const KSweepIndex& point, int index)
{
    return RealAt(param, KSweepIndex(index, point.i));
}

// Reads at frequency index 0, for values that do not vary across the sweep.
double GetParamRealAtIndex(IKParameterData* param, int index) { return RealAt(param, KSweepIndex(index, 0)); }

int GetParamIntAt(IKParameterData* param, const KSweepIndex& point, int index)
{
    int32_t value = 0;
    KSweepIndex at(index, point.i);
    param->GetInt(at, &value);
    return value;
}

complex GetParamCmplxAt(IKParameterData* param, const KSweepIndex& point, int index)
{
    complex value;
    KSweepIndex at(index, point.i);
    param->GetCmplx(at, &value);
    return value;
}

}  // namespace qvn
