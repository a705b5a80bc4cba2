/*
 * Builds the linear models' Y matrices in three ways: computed into one member matrix at each
 * request, stamped for a two-terminal branch, or cached with one matrix per sweep grid point. For
 * the cached model, Prepare sizes the cache, keeps the matrices while the element is clean, and
 * otherwise loads them from a host data-cache entry or computes and saves them. An entry's key is
 * built from GetCacheTag, then every parameter's value, then every grid point's frequency. A
 * parameter that cannot be keyed leaves the data cache unused. Matrices travel through an entry's
 * stream column by column, 16 bytes per value.
 */
#include "framework/linmodel.h"

#include <stdexcept>
#include <string>

#include "foundation/convert.h"
#include "foundation/memstorage.h"
#include "foundation/textbuf.h"
#include "framework/check_sites.h"
#include "framework/paramutil.h"
#include "qvn/paramdef.h"

namespace qvn {

namespace {

// Both GetYMatrix methods pass this and the wide text below to Guarded.
const char kMatrixSuffix[] = " while computing the model matrix";
const wchar_t kMatrixUnexpected[] = L"Unexpected exception while computing the model matrix";

// Null out-arguments are skipped, so a caller may ask for the rows, the size, or neither.
void HandOut(KCmplxMtxData& m, complex*** rows, int32_t* size)
{
    if (rows) m.GetData(rows);
    if (size) *size = m.GetNumbRows();
}

// Each complex value takes 16 bytes, and the count is kept in 64 bits. Three 2 by 2 matrices come
// to 3 * 4 * 16 = 192 bytes.
uint64_t MatrixBytes(const std::vector<KCmplxMtxData*>& matrices)
{
    uint64_t bytes = 0;
    for (const KCmplxMtxData* m : matrices)
        bytes += uint64_t(m->GetNumbRows()) * uint64_t(m->GetNumbCols()) * 2 * sizeof(double);
    return bytes;
}

// Visits every element of the matrices, each matrix column by column; stops at the first false.
template <class Visit>
bool EveryElement(const std::vector<KCmplxMtxData*>& matrices, Visit visit)
{
    // Indices run from 1, as KCmplxMtxData's operator() takes them here.
    for (KCmplxMtxData* m : matrices)
        for (int32_t c = 1; c <= m->GetNumbCols(); ++c)
            for (int32_t r = 1; r <= m->GetNumbRows(); ++r)
                if (!visit((*m)(r, c))) return false;
    return true;
}

}  // namespace

// A stream of any other length is refused before any matrix is touched, so an entry written for a
// different grid or terminal count is never read. The rewind starts reading at the first value
// wherever an earlier use left the position.
bool ReadCachedMatrices(CCachedData& entry, const std::vector<KCmplxMtxData*>& matrices)
{
    IStream* stream = entry.GetStream();
    if (!stream || GetStreamSize(stream) != MatrixBytes(matrices)) return false;
    if (FAILED(RewindStream(stream))) return false;
    return EveryElement(matrices, [&](complex& z) { return entry.ReadValue(z); });
}

// The stream is rewound and then truncated to zero. The new values then start the stream, and no
// bytes of a longer earlier entry stay behind to fail ReadCachedMatrices' exact-length check.
bool WriteCachedMatrices(CCachedData& entry, const std::vector<KCmplxMtxData*>& matrices)
{
    IStream* stream = entry.GetStream();
    if (!stream || FAILED(RewindStream(stream))) return false;
    ULARGE_INTEGER empty;
    empty.QuadPart = 0;
    if (FAILED(stream->SetSize(empty))) return false;
    return EveryElement(matrices, [&](complex& z) { return entry.WriteValue(z); });
}

// KNoCacheElectModel

KNoCacheElectModel::KNoCacheElectModel(int32_t n) : m_yParam(n, n, true) {}
KNoCacheElectModel::~KNoCacheElectModel() = default;

// Without a point, the first grid point (0, 0) is computed. Each call recomputes into the one
// matrix m_yParam, and nothing is kept between points.
HRESULT QVN_STDCALL KNoCacheElectModel::GetYMatrix(const KSweepIndex* point, complex*** rows, int32_t* size)
{
    return Guarded(kMatrixSuffix, kMatrixUnexpected, [&] {
        ComputeYMatrix(point ? *point : KSweepIndex(0, 0), m_yParam);
        HandOut(m_yParam, rows, size);
        return S_OK;
    });
}

// KNoCacheShellModel

KNoCacheShellModel::~KNoCacheShellModel() = default;

// Only the shell's interface is answered here, with its reference taken through the shell, which
// counts on the model. Every other interface is the base's.
HRESULT QVN_STDCALL KNoCacheShellModel::QueryInterface(REFIID riid, void** out)
{
    if (!Check(out != nullptr, sites::kShellQueryOut)) return E_POINTER;
    if (riid == kIID_IKQuerryShell) {
        m_Shell.AddRef();
        *out = static_cast<IKQuerryShell*>(&m_Shell);
        return S_OK;
    }
    return KElectModel::QueryInterface(riid, out);
}

// Forwards to the model's QueryShell, run inside the model's Guarded with this interface's message
// texts.
HRESULT QVN_STDCALL KNoCacheShellModel::CShell::QueryShell()
{
    return m_Model.Guarded(" in COM interface", L"Unexpected exception in COM interface",
                           [&] { return m_Model.QueryShell(); });
}

// Keeps the Y matrix square: n terminals give an n by n matrix.
void KNoCacheElectModel::SetNumbTerminals(int32_t n)
{
    Check(n > 0, sites::kLinearTerminals);
    m_yParam.Resize(n, n);
}

// Answers the column count, which the Check expects to equal the row count.
int32_t KNoCacheElectModel::GetNumbTerminals()
{
    Check(m_yParam.GetNumbCols() == m_yParam.GetNumbRows(), sites::kLinearSquare);
    return m_yParam.GetNumbCols();
}

KNoCacheBranchModel::~KNoCacheBranchModel() = default;

// Stamps an admittance between two terminals: y on the diagonal and -y off it. With y = 2 + 1j the
// rows are (2+1j, -2-1j) and (-2-1j, 2+1j).
void KNoCacheBranchModel::ComputeYMatrix(const KSweepIndex& point, KCmplxMtxData& ymtx)
{
    Check(ymtx.GetNumbRows() == 2, sites::kBranchRows);
    const complex y = ComputeBranchAdmittance(point);
    ymtx(1, 1) = y;
    ymtx(2, 2) = y;
    ymtx(1, 2) = -y;
    ymtx(2, 1) = -y;
}

// KCacheElectModel

KCacheElectModel::KCacheElectModel(int32_t n, bool cache, bool diskCacheYParams)
    : bCache(cache), bDiskCacheYParams(diskCacheYParams), numbTerminals(n)
{
    // A disk cache is allowed only on top of the memory cache, because an entry is read into and
    // written from the cached matrices.
    Check(!bDiskCacheYParams || (bDiskCacheYParams && bCache), sites::kCacheFlags);
}

// The cached matrices are owned here and deleted with the model.
KCacheElectModel::~KCacheElectModel() { ClearCache(); }

void KCacheElectModel::ClearCache()
{
    for (KCmplxMtxData* m : m_YCache) delete m;
    m_YCache.clear();
}

void KCacheElectModel::SetNumbTerminals(int32_t n)
{
    Check(n > 0, sites::kLinearTerminals);
    numbTerminals = n;
}

// Without the memory cache, the first element of m_YCache is the one matrix every request computes
// into. It is created on first use at numbTerminals by numbTerminals.
KCmplxMtxData& KCacheElectModel::WorkMatrix()
{
    if (m_YCache.empty()) m_YCache.push_back(new KCmplxMtxData(numbTerminals, numbTerminals, true));
    return *m_YCache.front();
}

// A cache version below 1 would name every class's entries alike: such a model keeps no entries.
bool KCacheElectModel::UsesDataCache() { return bDiskCacheYParams && GetCacheVersion() > 0; }

// Grid point (i, j) lives at i + j * n1, with the first sweep varying fastest: with n1 = 3, point
// (1, 1) is matrix 4. Prepare sizes the cache to n1 * n2 before this runs, and the Check skips any
// index past it.
void KCacheElectModel::FillCache()
{
    const int32_t n1 = GetNumbPoints1();
    const int32_t n2 = GetNumbPoints2();
    const size_t count = m_YCache.size();
    for (int32_t i = 0; i < n1; ++i)
        for (int32_t j = 0; j < n2; ++j) {
            const size_t index = size_t(i) + size_t(j) * size_t(n1);
            if (!Check(index < count, sites::kCacheIndex)) continue;
            ComputeYMatrix(KSweepIndex(i, j), *m_YCache[index]);
        }
}

// The key holds the tag, every parameter and the sweep. A key that cannot be built, or anything
// but 0 from OpenByKey, counts as a miss. A found entry that cannot be read is removed, so the
// save that follows writes it anew.
bool KCacheElectModel::LoadFromDataCache(const std::string& tag)
{
    KCacheKey key(tag.c_str());
    if (!AddAllParamsToKey(&key, true) || key.OpenByKey() != 0) return false;
    if (LoadCache(&key)) return true;
    key.RemoveByKey();  // unreadable: computed and stored anew
    return false;
}

// Saving happens only when CreateByKey answers 1.
void KCacheElectModel::SaveToDataCache(const std::string& tag)
{
    KCacheKey key(tag.c_str());
    if (!AddAllParamsToKey(&key, true)) return;
    if (key.CreateByKey() == 1 && !SaveCache(&key)) key.RemoveByKey();  // never leave a partial entry
}

// Without the memory cache, only the work matrix is made sure of, and nothing is computed here.
void KCacheElectModel::Prepare(int32_t)
{
    if (!bCache) {
        WorkMatrix();
        return;
    }
    IKElectModInterface* element = GetElement();
    bool isDirty = element && element->IsDirty() == S_OK;
    const bool shouldCache = element && element->ShouldCache() == S_OK;
    // One matrix per grid point, so a 10 by 1 grid needs 10.
    const size_t n = size_t(GetNumbPoints1()) * size_t(GetNumbPoints2());
    if (n != m_YCache.size()) {
        // A clean element that wants caching should find the cache as it left it, unless a
        // failed filling dropped it.
        Check(!shouldCache || isDirty || m_bCacheDropped, sites::kCacheCleanResize);
        // Fresh matrices hold nothing computed, so they must be filled below whatever the element
        // reports.
        isDirty = true;
        ClearCache();
        m_YCache.reserve(n);
        for (size_t k = 0; k < n; ++k) m_YCache.push_back(new KCmplxMtxData(numbTerminals, numbTerminals, true));
    }
    // A clean element that wants caching keeps the matrices from the last preparation. An element
    // that does not want caching is recomputed at every preparation.
    if (!isDirty && shouldCache) return;

    try {
        const bool dataCache = UsesDataCache();
        const std::string tag = dataCache ? GetCacheTag() : std::string();
        // A miss in the data cache, or having no data cache, computes every matrix. Only a
        // computed set is saved, so a loaded entry is not written back.
        if (!dataCache || !LoadFromDataCache(tag)) {
            FillCache();
            if (dataCache) SaveToDataCache(tag);
        }
    } catch (...) {
        // Matrices not (or only half) computed must never be answered as the model's.
        ClearCache();
        // Lets the next Prepare rebuild the emptied cache without the clean-resize Check reporting
        // it.
        m_bCacheDropped = true;
        throw;
    }
    // A success clears the mark, so a later size change of a clean element is reported again.
    m_bCacheDropped = false;
}

// Without the memory cache, the matrix is computed at each request into the work matrix. With it,
// the point is looked up at n1 * j + i, where FillCache stored it. An index outside the cache
// throws, for example after a failed filling emptied the cache.
HRESULT QVN_STDCALL KCacheElectModel::GetYMatrix(const KSweepIndex* point, complex*** rows, int32_t* size)
{
    return Guarded(kMatrixSuffix, kMatrixUnexpected, [&] {
        const KSweepIndex at = point ? *point : KSweepIndex(0, 0);
        if (!bCache) {
            KCmplxMtxData& work = WorkMatrix();
            ComputeYMatrix(at, work);
            HandOut(work, rows, size);
            return S_OK;
        }
        const int64_t index = int64_t(GetNumbPoints1()) * at.j + at.i;
        if (at.i < 0 || at.j < 0 || index >= int64_t(m_YCache.size()))
            throw std::runtime_error("PROGRAM ERROR - Sweep point out of range in the models GetYMatrix function");
        HandOut(*m_YCache[size_t(index)], rows, size);
        return S_OK;
    });
}

namespace {
// The cache's matrices in the order of the entry's stream: frequency outer, second sweep inner.
std::vector<KCmplxMtxData*> StreamOrder(const std::vector<KCmplxMtxData*>& cache, int32_t n1, int32_t n2)
{
    // The stream runs with the first sweep outer, though the cache stores the first sweep fastest.
    // With n1 = 2 and n2 = 2, the stream carries matrices 0, 2, 1, 3.
    std::vector<KCmplxMtxData*> order;
    const size_t count = size_t(n1) * size_t(n2);
    for (int32_t i = 0; i < n1; ++i)
        for (int32_t j = 0; j < n2; ++j) {
            const size_t index = size_t(i) + size_t(j) * size_t(n1);
            if (Check(index < count && index < cache.size(), sites::kCacheStreamIndex)) order.push_back(cache[index]);
        }
    return order;
}
}  // namespace

// Matrices are read in StreamOrder, the same order SaveCache writes them.
bool KCacheElectModel::LoadCache(KCacheKey* key)
{
    if (!key || !key->GetStream()) return false;
    return ReadCachedMatrices(*key, StreamOrder(m_YCache, GetNumbPoints1(), GetNumbPoints2()));
}

bool KCacheElectModel::SaveCache(KCacheKey* key)
{
    if (!key || !key->GetStream()) return false;
    return WriteCachedMatrices(*key, StreamOrder(m_YCache, GetNumbPoints1(), GetNumbPoints2()));
}

KDiskCacheElectModelBase::~KDiskCacheElectModelBase() = default;
KDiskCacheElectModelYPars::~KDiskCacheElectModelYPars() = default;
KDiskCacheElectModelCustom::~KDiskCacheElectModelCustom() = default;

// Keys (members of every model, used by the caches and by derived models)

// No name to fall back on: two classes under one name would read each other's matrices.
const char* KElectModel::GetCacheClassName() { return nullptr; }

// The tag is the class name, " VERSION" and the version with the format's trailing space: class X
// at version 3 gives "X VERSION3 ". A version below 1 or a missing name throws, and Prepare then
// drops the cache and rethrows.
std::string KElectModel::GetCacheTag()
{
    const int32_t version = GetCacheVersion();
    if (version < 1) throw std::runtime_error(std::string("Cache version number must be >= 1 for model ") + GetElementNameA());
    const char* name = GetCacheClassName();
    if (!name || !*name)
        throw std::runtime_error(std::string("The model class names no data-cache entries for model ") + GetElementNameA());
    KTextBuffer<char, 64> number(true);
    number.Format("%d ", version);
    return std::string(name) + " VERSION" + static_cast<const char*>(number);
}

// Lists every parameter index. With no parameters, AddParamsToKey would refuse the empty list, so
// only the sweep is added, or without addSweep only a non-null key is required.
bool KElectModel::AddAllParamsToKey(KCacheKey* key, bool addSweep)
{
    const int32_t n = GetNumbParams();
    std::vector<int32_t> indices(size_t(n > 0 ? n : 0));
    for (int32_t i = 0; i < n; ++i) indices[size_t(i)] = i;
    if (n < 1) return key && (!addSweep || AddSweepToKey(key));
    return AddParamsToKey(key, indices.data(), n, addSweep);
}

// Parameters are added in the model's order, not the list's, and an index listed twice adds its
// parameter once. The first parameter that cannot be keyed fails the whole key.
bool KElectModel::AddParamsToKey(KCacheKey* key, const int32_t* indices, int32_t count, bool addSweep)
{
    if (!indices || count < 1 || !key) return false;
    const int32_t n = GetNumbParams();
    for (int32_t index = 0; index < n; ++index) {
        bool listed = false;
        for (int32_t k = 0; k < count && !listed; ++k) listed = indices[k] == index;
        if (listed && !AddParamToKey(key, GetParam(index, true))) return false;
    }
    return !addSweep || AddSweepToKey(key);
}

// Each scalar type adds its value at the first grid point. A non-vector parameter with more than
// one row can name an entry only when it is constant.
bool KElectModel::AddParamToKey(KCacheKey* key, IKParameterData* param)
{
    if (!key || !param) return false;
    int32_t type = kParamTypeEndMarker;
    param->GetType(&type);
    const wchar_t* name = nullptr;
    param->GetName(&name);
    const KSweepIndex first(0, 0);
    if (type != IKParamDef::RealVector) {
        int32_t rows = 1;
        param->GetNumbRows(&rows);
        if (rows != 1 && !IsParamConstant(KParamAccess(param))) return false;  // its values cannot name an entry
    }
    switch (type) {
    case IKParamDef::Integer:
    case IKParamDef::Enumeration: {
        int32_t value = 0;
        param->GetInt(first, &value);
        key->AddInt(&value);
        return true;
    }
    case IKParamDef::Real: {
        double value = 0.0;
        param->GetReal(first, &value);
        key->AddDouble(&value);
        return true;
    }
    case IKParamDef::Complex: {
        complex value = ComplexZero;
        param->GetCmplx(first, &value);
        key->AddComplex(&value);
        return true;
    }
    case IKParamDef::String:
    case IKParamDef::InfoString:
    case IKParamDef::FileName: {
        const wchar_t* text = nullptr;
        param->GetString(&text);
        key->AddWString(text ? text : L"");
        return true;
    }
    case IKParamDef::ElementName: return true;
    // A nested data model adds each of its items in turn, recursively. A model list that cannot be
    // fetched adds nothing and still succeeds.
    case IKParamDef::DataModel: {
        IKEnumParamData* list = nullptr;
        if (FAILED(param->GetModelData(&list)) || !list) return true;
        int32_t count = 0;
        list->Count(&count);
        for (int32_t i = 0; i < count; ++i) {
            IKParameterData* item = nullptr;
            list->Item(i, &item);
            if (!AddParamToKey(key, item)) return false;
        }
        return true;
    }
    // Every row of the vector, read at (k, 0), goes in as one array; an empty vector adds nothing.
    case IKParamDef::RealVector: {
        int32_t n = 0;
        param->GetNumbRows(&n);
        if (n <= 0) return true;
        std::vector<double> values(size_t(n), 0.0);
        for (int32_t k = 0; k < n; ++k) param->GetReal(KSweepIndex(k, 0), &values[size_t(k)]);
        key->AddDoubleArray(values.data(), n);
        return true;
    }
    // An unknown type throws, naming the parameter.
    default: {
        KNarrowFromWide narrow(name ? name : L"");
        throw std::runtime_error(std::string("Parameter ") + static_cast<const char*>(narrow) +
                                 " has an unknown parameter type.  Could not add parameter to data cache key.");
    }
    }
}

// Adds one frequency per grid point with the first sweep outer, so models sharing parameters but
// not the sweep get different keys.
bool KElectModel::AddSweepToKey(KCacheKey* key)
{
    if (!key) return false;
    const int32_t n1 = GetNumbPoints1();
    const int32_t n2 = GetNumbPoints2();
    std::vector<double> freqs;
    for (int32_t i = 0; i < n1; ++i)
        for (int32_t j = 0; j < n2; ++j) freqs.push_back(GetFrequency(KSweepIndex(i, j)));
    const int32_t count = n1 * n2;
    key->AddDoubleArray(freqs.data(), count);
    return true;
}

bool KElectModel::AddDoubleToKey(KCacheKey* key, double value)
{
    if (!key) return false;
    key->AddDouble(&value);
    return true;
}

}  // namespace qvn
