/*
 * Builds a linear aggregate model from a linked list of components. Its Y matrix is the sum of the
 * components' stamps on a node matrix, reordered so the terminals come first, then reduced to the
 * terminal count. The KCacheElectModel base caches that matrix per grid point, without a data
 * cache. Prepare must run first: it sizes and sets every component's parameters for each grid
 * point, initializes the component models through an adapter, and then fills the base cache. Two
 * flags suppress warning and error reports during parts of Prepare, and the host can walk the
 * components at the top level or flattened through nested aggregates.
 */
#include "framework/lnaggregate.h"

#include <stdexcept>
#include <vector>

#include "framework/aggexport.h"
#include "framework/check_sites.h"
#include "framework/electmodel.h"
#include "framework/flatwalk.h"

namespace qvn {

KAgregateModel::KAgregateModel(int32_t nPorts, int32_t nNodes, bool cache)
    : KCacheElectModel(nPorts, cache, false),
      m_GlobalY(nNodes, nNodes, true),
      m_nPorts(nPorts),
      m_nNodes(nNodes),
      m_OrderedY(nNodes, nNodes, true)
{
    // The adapter is owned here and deleted by the destructor; Prepare points it at the current
    // element.
    m_pAdapter = new KElectModAdapter(this);
}

KAgregateModel::~KAgregateModel()
{
    delete m_pAdapter;
    m_pAdapter = nullptr;
    m_pComponents = nullptr;  // the components are the derived model's members
}

HRESULT QVN_STDCALL KAgregateModel::QueryInterface(REFIID riid, void** out)
{
    // This object answers both aggregate interfaces with one added reference; all others go to the
    // cached base.
    return Guarded(" in QueryInterface", L"Unexpected exception in QueryInterface", [&]() -> HRESULT {
        if (!Check(out != nullptr, sites::kLnAggregateQueryOut)) return E_POINTER;
        if (riid == kIID_IKAgregateModel) {
            *out = static_cast<IKAgregateModel*>(this);
        } else if (riid == kIID_IKLNLAgregateModel) {
            *out = static_cast<IKLNLAgregateModel*>(this);
        } else {
            return KCacheElectModel::QueryInterface(riid, out);
        }
        AddRef();
        return S_OK;
    });
}

// Resets warnings on the aggregate and on each top-level component's model that answers
// IKElectModel2. The reference from QueryInterface is released right after.
HRESULT QVN_STDCALL KAgregateModel::ResetWarnings()
{
    KCacheElectModel::ResetWarnings();
    for (KModelComponent* c = m_pComponents; c; c = c->GetNextInList()) {
        IKElectModel* model = c->Model();
        IKElectModel2* model2 = nullptr;
        if (model && SUCCEEDED(model->QueryInterface(kIID_IKElectModel2, reinterpret_cast<void**>(&model2))) &&
            model2) {
            model2->ResetWarnings();
            model2->Release();
        }
    }
    return S_OK;
}

void KAgregateModel::ReportWarning(const wchar_t* text)
{
    // Warnings are suppressed while m_bFlag1 is set, and ReportError below suppresses errors while
    // m_bFlag0 is set.
    if (!m_bFlag1) KCacheElectModel::ReportWarning(text);
}

void KAgregateModel::ReportError(const wchar_t* text)
{
    if (!m_bFlag0) KCacheElectModel::ReportError(text);
}

void KAgregateModel::Prepare(int32_t arg)
{
    m_pAdapter->SetElement(GetElement());
    const int32_t rows = GetNumbPoints1();
    const int32_t cols = GetNumbPoints2();
    // Each component's parameters are sized to the grid: rows by the first sweep, columns by the
    // second.
    for (KModelComponent* c = m_pComponents; c; c = c->GetNextInList()) c->ResizeParams(rows, cols, false);

    // Both flags are off while the parameters are set, so every warning and error is reported.
    // m_bFlag1 is restored afterwards, even when a point throws.
    const bool flag1 = m_bFlag1;
    m_bFlag1 = false;
    m_bFlag0 = false;
    try {
        for (int32_t i = 0; i < rows; ++i)
            for (int32_t j = 0; j < cols; ++j) SetComponentParameters(KSweepIndex(i, j));
    } catch (...) {
        m_bFlag1 = flag1;
        throw;
    }
    m_bFlag1 = flag1;
    // From here the pending value decides whether errors are reported while the models are
    // initialized and the base cache is filled.
    m_bFlag0 = m_bFlag0Pending;

    for (KModelComponent* c = m_pComponents; c; c = c->GetNextInList())
        if (!c->InitModel(GetSweep(), m_pAdapter)) throw std::runtime_error(kKeepErrorText);
    KCacheElectModel::Prepare(arg);
    // Changes are cleared only after the base has filled the cache, so a throw before this leaves
    // them uncleared.
    for (KModelComponent* c = m_pComponents; c; c = c->GetNextInList()) c->ClearChangedAll();
    m_bFlag0 = false;
}

void KAgregateModel::ComputeYMatrix(const KSweepIndex& at, KCmplxMtxData& result)
{
    // With no components, the result is left as it was.
    if (!m_pComponents) return;
    m_GlobalY.Fill(ComplexZero);
    for (KModelComponent* c = m_pComponents; c; c = c->GetNextInList()) c->StampY(m_GlobalY, &at);

    const int32_t nRes = result.GetNumbRows();
    if (nRes == m_nNodes) {
        m_GlobalY.Reduce(result);  // equal sizes: a plain copy
        return;
    }
    // The host keeps the first rows and columns: the terminals, the last m_nPorts nodes, go first.
    const int32_t inner = m_nNodes - m_nPorts;
    // With 5 nodes and 2 ports, inner is 3: nodes 4 and 5 move to positions 1 and 2, and nodes 1,
    // 2 and 3 move to 3, 4 and 5.
    auto position = [&](int32_t node) { return node > inner ? node - inner : node + m_nPorts; };
    for (int32_t r = 1; r <= m_nNodes; ++r)
        for (int32_t c = 1; c <= m_nNodes; ++c) m_OrderedY(position(r), position(c)) = m_GlobalY(r, c);
    // A failed reduction throws rather than leave the result unset.
    if (!m_OrderedY.Reduce(result)) throw std::runtime_error("The Y matrix of the aggregate model could not be reduced");
}

// The terminals are the last nodes; the components go to the netlist layer's export.
void KAgregateModel::DoExtractModel(IKNetlistBuilder* builder, int32_t level)
{
    const int32_t n = GetNumbTerminals();
    std::vector<int32_t> terminals(size_t(n > 0 ? n : 0));
    for (int32_t k = 0; k < n; ++k) terminals[size_t(k)] = TerminalNode(k);
    // Only the first sweep's frequencies are exported, read at second sweep index 0.
    const int32_t nF = GetNumbPoints1();
    std::vector<double> freqs(size_t(nF > 0 ? nF : 0));
    for (int32_t i = 0; i < nF; ++i) freqs[size_t(i)] = GetFrequency(KSweepIndex(i, 0));
    g_pfnExportAggregateNetlist(builder, level, n, terminals.data(), nF, freqs.data(), m_pComponents,
                                GetExtractCallback());
}

// Keeps the aggregate's port count equal to the base's terminal count. Only SetNumbNodes resizes
// the node matrices.
void KAgregateModel::SetNumbTerminals(int32_t n)
{
    m_nPorts = n;
    KCacheElectModel::SetNumbTerminals(n);
}

void KAgregateModel::SetNumbNodes(int32_t n)
{
    m_nNodes = n;
    m_GlobalY.Resize(n, n);
    m_OrderedY.Resize(n, n);
}

HRESULT QVN_STDCALL KAgregateModel::GetFlag(int32_t index, bool* value)
{
    if (!value) return E_POINTER;
    *value = index == 0 ? m_bFlag0 : index == 1 ? m_bFlag1 : false;
    return S_OK;
}

namespace {
// The component as the walk reads it, or null; components count no references.
IKModelComponent* AsComponent(IKModelComponent* c)
{
    IKModelComponent* ex = nullptr;
    // The reference QueryInterface took is released at once. The call only checks that c is a
    // component and leaves the returned pointer without a reference.
    if (FAILED(c->QueryInterface(kIID_IKModelComponentEx, reinterpret_cast<void**>(&ex))) || !ex) return nullptr;
    ex->Release();
    return ex;
}

// The aggregate that a component's model is, with one reference, or null.
IKAgregateModel* NestedAggregate(IKModelComponent* c)
{
    IKElectModel* model = nullptr;
    if (FAILED(c->GetModel(&model)) || !model) return nullptr;
    IKAgregateModel* nested = nullptr;
    // The reference QueryInterface adds is the caller's to release.
    if (FAILED(model->QueryInterface(kIID_IKAgregateModel, reinterpret_cast<void**>(&nested)))) return nullptr;
    return nested;
}
}  // namespace

HRESULT QVN_STDCALL KAgregateModel::GetNextTopLevel(IKModelComponent** inout)
{
    // Steps the top level only: a null start answers the first component, anything else the next
    // in the list, without entering nested aggregates.
    if (!inout) return E_POINTER;
    if (!*inout) {
        *inout = m_pComponents;
        return *inout ? S_OK : S_FALSE;
    }
    IKModelComponent* current = AsComponent(*inout);
    if (!current) return E_FAIL;
    IKModelComponent* next = nullptr;
    current->GetNext(&next);
    *inout = next;
    return next ? S_OK : S_FALSE;
}

HRESULT QVN_STDCALL KAgregateModel::GetNextComponent(IKModelComponent** inout)
{
    return GuardedWalk(inout, [&] { return NextFlattened(inout); });
}

HRESULT KAgregateModel::NextFlattened(IKModelComponent** inout)
{
    IKModelComponent* current = nullptr;
    if (*inout && !(current = AsComponent(*inout))) return E_FAIL;
    // With keepLastAtEnd false, *inout becomes null at the end of the top level. A nested
    // aggregate's first component comes from that aggregate's own top-level walk, and the
    // aggregate's reference is released before the pointer is used.
    return StepFlattened(
        m_WalkStack, m_pComponents, current, inout, false,
        [](IKModelComponent* c) {
            IKModelComponent* next = nullptr;
            return c->GetNext(&next) == S_OK ? next : nullptr;
        },
        [](IKModelComponent* c) -> IKModelComponent* {
            IKAgregateModel* nested = NestedAggregate(c);
            if (!nested) return nullptr;
            IKModelComponent* first = nullptr;
            const HRESULT hr = nested->GetNextTopLevel(&first);
            nested->Release();
            return hr == S_OK ? first : nullptr;  // an empty nested aggregate is handed out as its component
        });
}

}  // namespace qvn
