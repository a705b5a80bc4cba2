#include "leaf_models.h"

#include <stdexcept>

#include "instance_params.h"

#include "qvn/host.h"
#include "qvn/netbuilder.h"
#include "qvn/paramdef.h"
#include "qvn/params.h"

namespace standin {

CapturedParam CaptureParam(IKParameterData* p, int32_t points1, int32_t points2)
{
    CapturedParam c;
    // A null parameter gives an empty capture with default fields.
    if (!p) return c;
    const wchar_t* name = nullptr;
    if (SUCCEEDED(p->GetName(&name)) && name) c.name = name;
    p->GetType(&c.type);
    p->GetNumbRows(&c.rows);
    p->GetNumbCols(&c.cols);
    c.changed = p->IsChanged() == S_OK;
    // The second index runs outermost, so entry k is point (k mod points1, k / points1), the same
    // first-index-fastest order as HostParam's table.
    for (int32_t j = 0; j < points2; ++j)
        for (int32_t i = 0; i < points1; ++i) {
            const KSweepIndex at(i, j);
            switch (c.type) {
            case IKParamDef::Real:
            case IKParamDef::RealVector: {
                double v = 0.0;
                // Read results are ignored, so a failing read records 0.
                p->GetReal(at, &v);
                c.reals.push_back(v);
                break;
            }
            case IKParamDef::Integer:
            case IKParamDef::Enumeration: {
                int32_t v = 0;
                p->GetInt(at, &v);
                // Integers are stored with the reals as doubles.
                c.reals.push_back(v);
                break;
            }
            case IKParamDef::Complex: {
                double v[2] = {0.0, 0.0};  // the host's layout: real part first
                p->GetCmplx(at, reinterpret_cast<qvn::complex*>(v));
                c.complexes.emplace_back(v[0], v[1]);
                break;
            }
            default: break;
            }
        }
    if (c.type == IKParamDef::String || c.type == IKParamDef::ElementName || c.type == IKParamDef::InfoString ||
        c.type == IKParamDef::FileName) {
        const wchar_t* text = nullptr;
        if (SUCCEEDED(p->GetString(&text)) && text) {
            c.text = text;
            c.hasText = true;
        }
    }
    return c;
}

LeafModel::LeafModel(LeafModels& set, std::wstring element) : m_Set(set), m_Element(std::move(element)) {}

HRESULT QVN_STDCALL LeafModel::QueryInterface(REFIID riid, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    // Only the shell query throws, and *out is already null when it does.
    if (m_Throwing && riid == qvn::kIID_IKQuerryShell) throw std::runtime_error("the leaf has no shell to show");
    if (riid == qvn::kIID_IKElectModel || riid == qvn::kIID_IUnknown)
        *out = static_cast<IKElectModel*>(this);
    else if (riid == qvn::kIID_IKReportOpPoint)
        *out = static_cast<IKReportOpPoint*>(this);
    else if ((riid == qvn::kIID_IKExtract_Model || riid == qvn::kIID_IKExtract_ModelEx) && m_Set.Extraction(m_Element))
        *out = static_cast<IKExtract_ModelEx*>(this);
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT QVN_STDCALL LeafModel::Initialize(IKParameterData* sweep, IKEnumParamData* params,
                                          IKElectModInterface* element)
{
    Capture capture{m_Set.NextSequence(), 1, 1, sweep != nullptr, element, {}};
    if (sweep) sweep->GetNumbRows(&capture.points1);
    int32_t count = 0;
    // The results of Count and Item are ignored; with the host's list a failing Count writes
    // nothing, so no parameter is captured, and a failing Item yields null, which CaptureParam
    // turns into an empty capture.
    if (params) params->Count(&count);
    for (int32_t k = 0; k < count; ++k) {
        IKParameterData* p = nullptr;
        params->Item(k, &p);
        capture.params.push_back(CaptureParam(p, capture.points1, capture.points2));
    }
    // The capture is recorded before any failure, so a failed initialisation is still visible to a
    // test.
    m_Captures.push_back(std::move(capture));
    const LeafFailure failure = m_Failure;
    // The failure is used once; the next Initialize succeeds unless another is set.
    m_Failure = LeafFailure::None;
    if (failure == LeafFailure::Fatal) throw KFatalErrorExcept("The simulator ran out of patience");
    if (failure == LeafFailure::Throw) {
        const wchar_t* name = nullptr;
        // Without an element the name stays null, and Utf8 turns it into empty text.
        if (element) element->GetName(&name);
        throw std::runtime_error("The leaf of " + Utf8(name) + " gave up");
    }
    return failure == LeafFailure::Fail ? E_FAIL : S_OK;
}

HRESULT QVN_STDCALL LeafModel::SetOpPointPrefix(const char* prefix)
{
    if (m_Throwing) throw std::runtime_error("the leaf lost its prefix");
    // A null prefix is recorded as "(null)".
    m_Prefixes.push_back(prefix ? prefix : "(null)");
    return S_OK;
}

HRESULT QVN_STDCALL LeafModel::SetOpPointContext(IUnknown* context, const int32_t*, int32_t)
{
    m_Contexts.push_back(context);
    return S_OK;
}

HRESULT QVN_STDCALL LeafModel::GetYMatrix(const KSweepIndex* point, qvn::complex*** rows, int32_t* size)
{
    // The point is recorded even when no source answers.
    m_YRequests.push_back(*point);
    const YMatrixSource* source = m_Set.YSource(m_Element);
    if (!source) return E_NOTIMPL;
    int32_t n = 0;
    std::vector<std::complex<double>> values;
    // The source must give a square table of n * n values, row by row.
    if (!(*source)(*point, n, values) || n < 1 || values.size() != static_cast<size_t>(n) * n) return E_FAIL;
    m_YBlock.assign(1, {});
    m_YBlock.insert(m_YBlock.end(), values.begin(), values.end());
    m_YRows.assign(static_cast<size_t>(n) + 1, nullptr);
    // Both rows and columns are 1-based: with the leading dummy entry, n = 2 gives block [d, v0,
    // v1, v2, v3], rows[1] = block + 0 so rows[1][1] = v0 and rows[1][2] = v1, and rows[2] = block
    // + 2 so rows[2][1] = v2. The buffers belong to the leaf and are overwritten by its next call.
    for (int32_t r = 1; r <= n; ++r) m_YRows[static_cast<size_t>(r)] = m_YBlock.data() + (r - 1) * n;
    *rows = reinterpret_cast<qvn::complex**>(m_YRows.data());
    *size = n;
    return S_OK;
}

HRESULT QVN_STDCALL LeafModel::CanExtract() { return m_Set.Extraction(m_Element)->canExtract; }
HRESULT QVN_STDCALL LeafModel::CanExtractEx(IUnknown*) { return m_Set.Extraction(m_Element)->canExtractEx; }
HRESULT QVN_STDCALL LeafModel::GetNumbLevels(int32_t* n)
{
    *n = 5;
    return S_OK;
}

HRESULT QVN_STDCALL LeafModel::ExtractModel(IKNetlistBuilder* builder, int32_t level, IUnknown* callback)
{
    m_Callbacks.push_back(callback);
    const LeafExtraction& e = *m_Set.Extraction(m_Element);
    const std::string text = "extracted " + Utf8(m_Element.c_str()) + " at level " + std::to_string(level);
    if (builder) {
        double scale = 0.0;
        // The builder's scale is read before this leaf may change it; a failing read is recorded
        // as 0.
        m_ExtractScales.push_back(SUCCEEDED(builder->GetScale(&scale)) ? scale : 0.0);
        builder->ReportMessage(text.c_str());
        // Only a positive scale of the leaf's own is applied.
        if (e.ownScale > 0.0) builder->SetScale(e.ownScale);
    }
    return e.result;
}

const YMatrixSource* LeafModels::YSource(const std::wstring& element) const
{
    auto it = m_YSources.find(element);
    // std::map keeps an entry's address when others are inserted, so the pointer stays valid while
    // the entry is kept.
    return it != m_YSources.end() ? &it->second : nullptr;
}

const LeafExtraction* LeafModels::Extraction(const std::wstring& element) const
{
    auto it = m_Extraction.find(element);
    return it != m_Extraction.end() ? &it->second : nullptr;
}

LeafModelFactory LeafModels::Factory()
{
    // The lambda keeps this, so the set must outlive every use of the factory.
    return [this](BuiltinRecord& record, REFIID, void** out) -> HRESULT {
        std::lock_guard lock(m_Lock);
        m_Leaves.push_back(std::make_unique<LeafModel>(*this, record.Name()));
        LeafModel* leaf = m_Leaves.back().get();
        leaf->SetFailure(m_Every);
        for (auto it = m_Pending.begin(); it != m_Pending.end(); ++it) {
            if (it->element != record.Name()) continue;
            // Each entry for this element passed here counts down: FailNext(L"R", Fail, 2) lets
            // two leaves of "R" pass and gives the third the failure. Later entries for the same
            // element count down along with it.
            if (it->skip-- > 0) continue;
            leaf->SetFailure(it->failure);
            // Erasing ends the loop at once, so the invalidated iterator is never advanced.
            m_Pending.erase(it);
            break;
        }
        // This is the reference the factory hands out; the set still owns the leaf whatever its
        // count.
        leaf->AddRef();
        *out = static_cast<IKElectModel*>(leaf);
        return S_OK;
    };
}

std::vector<LeafModel*> LeafModels::OfElement(const std::wstring& element) const
{
    std::lock_guard lock(m_Lock);
    std::vector<LeafModel*> found;
    for (const auto& leaf : m_Leaves)
        if (leaf->Element() == element) found.push_back(leaf.get());
    return found;
}

int LeafModels::Referenced() const
{
    std::lock_guard lock(m_Lock);
    int n = 0;
    for (const auto& leaf : m_Leaves)
        if (leaf->RefCount() != 0) ++n;
    return n;
}

void LeafModels::FailNext(const std::wstring& element, LeafFailure failure, int skip)
{
    std::lock_guard lock(m_Lock);
    m_Pending.push_back({element, failure, skip});
}

void LeafModels::FailEvery(LeafFailure failure)
{
    std::lock_guard lock(m_Lock);
    // Only leaves created after this call take it, since the factory sets it at creation.
    m_Every = failure;
}

}  // namespace standin
