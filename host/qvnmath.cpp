/*
 * Provides an extractor service behind one exported function and net extractors that record what
 * they are given. The export reaches the single live MathLibrary through a global pointer;
 * CreateNetExtractor makes and keeps each extractor, which copies its matrices, keeps the caller's
 * row tables and reads them again in WriteNetlist.
 */
#include "qvnmath.h"

#include <stdexcept>

#include "qvn/netbuilder.h"
#include "module_control.h"

namespace standin {

namespace {
// Set by the constructor and cleared by the destructor, so at most one library answers the export.
MathLibrary* g_Math = nullptr;

// Yields null when no library exists or it is set to answer null.
void* QVN_STDCALL GetExtractorServiceExport() { return g_Math ? g_Math->Fetch() : nullptr; }
}  // namespace

HRESULT QVN_STDCALL RecordingExtractor::QueryInterface(REFIID riid, void** out)
{
    if (!out) return E_POINTER;
    if (riid == qvn::kIID_IUnknown) {
        *out = static_cast<IKNetworkExtractor*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT QVN_STDCALL RecordingExtractor::SetFrequencies(int32_t n, const double* freqs)
{
    // A negative count is taken as zero; new frequencies drop every point recorded so far.
    m_Frequencies.assign(freqs, freqs + (n > 0 ? n : 0));
    m_Points.clear();
    m_Tables.clear();
    return S_OK;
}

namespace {
// Rows and columns are 1-based: for n = 2 it reads rows[1] and rows[2] at doubles 2..5, storing
// entry (r, c) at (r-1)*n + (c-1).
RecordingExtractor::Point ReadPoint(int32_t i, qvn::complex** rows, int32_t n)
{
    RecordingExtractor::Point p{i, n, {}};
    for (int32_t r = 1; r <= n; ++r) {
        // The host's layout of a complex value: two doubles, real part first.
        const auto* row = reinterpret_cast<const double*>(rows[r]);
        for (int32_t c = 1; c <= n; ++c) p.values.emplace_back(row[2 * c], row[2 * c + 1]);
    }
    return p;
}
}  // namespace

HRESULT QVN_STDCALL RecordingExtractor::SetPointData(int32_t i, qvn::complex** rows, int32_t n)
{
    m_Points.push_back(ReadPoint(i, rows, n));
    // The table pointer itself is kept so WriteNetlist can read it again.
    m_Tables.push_back(rows);
    return S_OK;
}

HRESULT QVN_STDCALL RecordingExtractor::WriteNetlist(IKNetlistBuilder* builder, int32_t level)
{
    ++m_Writes;
    m_WriteLevels.push_back(level);
    // A fitting extractor reads its data now: every table given must still hold its point.
    m_AtWrite.clear();
    for (size_t k = 0; k < m_Tables.size(); ++k)
        m_AtWrite.push_back(ReadPoint(m_Points[k].index, m_Tables[k], m_Points[k].size));
    // The size comes from the last point only; with no points the network is empty.
    const int32_t n = m_AtWrite.empty() ? 0 : m_AtWrite.back().size;
    std::vector<int32_t> ports(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) ports[static_cast<size_t>(k)] = k + 1;
    builder->BeginNetwork(n, ports.data());
    for (int32_t k = 0; k < n; ++k) {
        // The diagonal's real part is a conductance: g = 0.02 gives 50 ohms from port k+1 to
        // ground, and zero gives 1e9.
        const double g = m_AtWrite.back().values[static_cast<size_t>(k * n + k)].real();
        builder->AddResistor(k + 1, 0, g != 0.0 ? 1.0 / g : 1e9);
    }
    builder->EndNetwork();
    return S_OK;
}

MathLibrary::MathLibrary()
{
    if (g_Math) throw std::logic_error("one math library at a time");
    g_Math = this;
}

void MathLibrary::Install()
{
    qvnw::DefineModule(kQvnMathPath, {{"GetExtractorService", reinterpret_cast<void*>(&GetExtractorServiceExport)}});
}

MathLibrary::~MathLibrary()
{
    Remove();
    g_Math = nullptr;
}

void MathLibrary::Remove() { qvnw::RemoveModule(kQvnMathPath); }

void* MathLibrary::Fetch()
{
    ++m_Fetches;
    return m_Null ? nullptr : static_cast<IKExtractorService*>(this);
}

HRESULT QVN_STDCALL MathLibrary::CreateNetExtractor(int32_t kind, void** extractor)
{
    // Logged before any check, so failed requests appear too.
    m_Requests.push_back(kind);
    if (!extractor) return E_POINTER;
    if (m_Refused.count(kind)) return E_FAIL;
    // The library keeps ownership; the reference added is the caller's, and Release never frees
    // it.
    m_Extractors.push_back(std::make_unique<RecordingExtractor>(kind));
    m_Extractors.back()->AddRef();
    *extractor = static_cast<IKNetworkExtractor*>(m_Extractors.back().get());
    const auto answer = m_Answers.find(kind);
    // A configured code is returned even though the extractor was made and handed out.
    return answer != m_Answers.end() ? answer->second : S_OK;
}

RecordingExtractor* MathLibrary::OfKind(int32_t kind) const
{
    for (const auto& e : m_Extractors)
        if (e->Kind() == kind) return e.get();
    return nullptr;
}

int MathLibrary::Referenced() const
{
    int n = 0;
    for (const auto& e : m_Extractors)
        if (e->RefCount() > 0) ++n;
    return n;
}

}  // namespace standin
