/*
 * Implements the nonlinear aggregate model, whose parts are a linked list of components starting
 * at m_pComponents and walked with GetNextInList, with their parameters written by the derived
 * model at each grid point through SetComponentParameters. Prepare sizes the component parameters,
 * writes every grid point inside a write-plan scope, then initialises each component, and GetFlag
 * reports the two flags that Prepare raises and lowers around these steps. Top-level walks follow
 * the list, while the extended model's GetNextComponent walks into nested aggregates with
 * m_WalkStack. BuildStructure evaluates the model once at point (0,0), hands dynamic node counts
 * and structure to nested models, and ends with NumberComponents, which the Ex1 class overrides to
 * number nested nodes and branches. Operating-point prefix, context and shell queries are passed
 * down to the component models.
 */
#include "framework/nlaggregate.h"

#include "framework/aggexport.h"

#include <exception>
#include <stdexcept>

#include "foundation/report.h"
#include "framework/check_sites.h"
#include "framework/flatwalk.h"
#include "framework/nlcomponent.h"

namespace qvn {

namespace {
// Bit of the element's "AliasFlags" property that asks Initialize to refresh the nodes of nested
// components.
constexpr int32_t kAliasRefresh = 0x80;

// The write plans of a list of components for one pass over the grid, given up at its end
// also when the pass throws.
class PlannedWrites {
public:
    // The range is half-open, [first, end); end null means the whole list from first.
    PlannedWrites(KModelComponent* first, KModelComponent* end) : m_First(first), m_End(end)
    {
        for (KModelComponent* c = m_First; c != m_End; c = c->GetNextInList()) c->PlanParamWrites();
    }
    PlannedWrites(const PlannedWrites&) = delete;
    PlannedWrites& operator=(const PlannedWrites&) = delete;
    ~PlannedWrites()
    {
        // The plans are dropped over the same range on every exit from the scope, including
        // unwinding from an exception.
        for (KModelComponent* c = m_First; c != m_End; c = c->GetNextInList()) c->DropParamWritePlans();
    }

private:
    KModelComponent* m_First;
    KModelComponent* m_End;
};
}  // namespace

// KNLAgregateModel

KNLAgregateModel::KNLAgregateModel(int32_t nPorts, int32_t nNodes, int32_t nOwnBranches)
    : m_nPorts(nPorts), m_nNodes(nNodes), m_nOwnBranches(nOwnBranches)
{
}

KNLAgregateModel::~KNLAgregateModel()
{
    // The context is the one reference taken in SetOpPointContext, released here once.
    if (m_pOpPointContext) m_pOpPointContext->Release();
    m_pOpPointContext = nullptr;
    m_pComponents = nullptr;  // the components are the device's members and are gone already
}

HRESULT QVN_STDCALL KNLAgregateModel::QueryInterface(REFIID riid, void** out)
{
    // Guarded turns any exception into an error result, so nothing escapes to the caller.
    return Guarded(" in QueryInterface", L"Unexpected exception in QueryInterface", [&]() -> HRESULT {
        if (!Check(out != nullptr, sites::kAggregateQueryOut)) return E_POINTER;
        // Every extended aggregate interface is answered with the same Ex4 pointer.
        if (riid == kIID_IKElectModel || riid == kIID_IUnknown) {
            *out = static_cast<IKElectModel*>(this);
        } else if (riid == kIID_IKNLAgregateModel || riid == kIID_IKNLAgregateModelEx ||
                   riid == kIID_IKNLAgregateModelEx2 || riid == kIID_IKNLAgregateModelEx3 ||
                   riid == kIID_IKNLAgregateModelEx4) {
            *out = static_cast<IKNLAgregateModelEx4*>(this);
        } else if (riid == kIID_IKLNLAgregateModel) {
            *out = static_cast<IKLNLAgregateModel*>(this);
        } else if (riid == kIID_IKExtract_Model || riid == kIID_IKExtract_ModelEx) {
            *out = static_cast<IKExtract_ModelEx*>(this);
        } else if (riid == kIID_IKReportOpPoint) {
            *out = static_cast<IKReportOpPoint*>(this);
        } else if (riid == kIID_IKQuerryShell) {
            *out = static_cast<IKQuerryShell*>(this);
        } else {
            *out = nullptr;
            // No reference is added on failure.
            return E_NOINTERFACE;
        }
        // A reference is added only when an interface was handed out.
        AddRef();
        return S_OK;
    });
}

void KNLAgregateModel::OnParamsFetched()
{
    // One filled vector is shared by all components during this pass.
    const int32_t rows = GetNumbPoints1();
    const int32_t cols = GetNumbPoints2();
    std::vector<int32_t> filled;
    for (KModelComponent* c = m_pComponents; c; c = c->GetNextInList()) {
        // m_bParamsSized is false only on the first call, which lets components tell the first
        // sizing from later ones.
        c->ResizeParams(rows, cols, m_bParamsSized, &filled);
        // The plans cover this one component only, and they stay in place through ResetParamsOver
        // until the end of this loop pass.
        const PlannedWrites plans(c, c->GetNextInList());
        c->ResetParamsOver(rows, cols, m_bParamsSized, &filled);
    }
    m_bParamsSized = true;
}

void KNLAgregateModel::Prepare(int32_t)
{
    const int32_t rows = GetNumbPoints1();
    const int32_t cols = GetNumbPoints2();
    OnParamsFetched();
    // m_bFlag1 is reported false while the grid is written and restored afterwards, on both the
    // normal path and the exception path.
    const bool flag1 = m_bFlag1;
    m_bFlag1 = false;
    m_bFlag0 = false;
    try {
        // The plans span every component for the whole grid pass and are dropped before the flag
        // is restored.
        const PlannedWrites plans(m_pComponents, nullptr);
        SetGridParameters(rows, cols);
    } catch (...) {
        m_bFlag1 = flag1;
        throw;
    }
    m_bFlag1 = flag1;
    // m_bFlag0 takes the pending value only while the components are initialised, and is lowered
    // again once all of them are done.
    m_bFlag0 = m_bFlag0Pending;
    for (KModelComponent* c = m_pComponents; c; c = c->GetNextInList())
        if (!c->InitModel(GetSweep(), GetElement()))
            throw std::runtime_error("Error initializing a component of this aggregate model");
    m_bFlag0 = false;
}

void KNLAgregateModel::SetGridParameters(int32_t rows, int32_t cols)
{
    // Row-major order: a 3 by 2 grid gives six calls, (0,0), (0,1), (1,0), (1,1), (2,0), (2,1).
    for (int32_t i = 0; i < rows; ++i)
        for (int32_t j = 0; j < cols; ++j) SetComponentParameters(KSweepIndex(i, j));
}

// These three hooks do nothing here; derived models override them to react to the host calls that
// forward to them.
void KNLAgregateModel::OnHostNotify(void*) {}
void KNLAgregateModel::OnDynamicNodes(int32_t, IKEnumParamData*) {}
void KNLAgregateModel::BuildStructure(IKEnumParamData*) {}

HRESULT QVN_STDCALL KNLAgregateModel::GetNumbBranches(int32_t* n)
{
    if (!n) return E_POINTER;
    *n = m_nOwnBranches;
    return S_OK;
}

// Without flattening, the base walk and the top-level walk are the same.
HRESULT QVN_STDCALL KNLAgregateModel::GetNextComponent(IKModelComponent** c) { return GetNextTopLevel(c); }

HRESULT QVN_STDCALL KNLAgregateModel::GetNextTopLevel(IKModelComponent** c)
{
    if (!c) return E_POINTER;
    // A null *c starts the walk at the head of the list; S_FALSE means an empty list or the end of
    // the walk.
    if (!*c) {
        *c = m_pComponents;
        return *c ? S_OK : S_FALSE;
    }
    try {
        KComPtr<IKModelComponent> current;
        // A component without the extended interface cannot be stepped, so the walk fails with
        // E_FAIL.
        if (FAILED((*c)->QueryInterface(kIID_IKModelComponentEx, reinterpret_cast<void**>(&current))) || !current)
            return E_FAIL;
        IKModelComponent* next = nullptr;
        current->GetNext(&next);
        *c = next;
        return next ? S_OK : S_FALSE;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT QVN_STDCALL KNLAgregateModel::HostNotify(void* argument)
{
    // The hook result is not reported; the host always receives S_OK.
    OnHostNotify(argument);
    return S_OK;
}

HRESULT QVN_STDCALL KNLAgregateModel::AggregateReserved7(void*) { return E_FAIL; }

HRESULT QVN_STDCALL KNLAgregateModel::SetDynamicNodes(int32_t nodeCount, IKEnumParamData* params)
{
    OnDynamicNodes(nodeCount, params);
    return S_OK;
}

HRESULT QVN_STDCALL KNLAgregateModel::InitStructure(IKEnumParamData* params)
{
    // Only standard exceptions of the parameter pass are expected; nothing may reach the host.
    return Guarded(" while building the model structure", L"Unexpected exception while building the model structure",
                   [&] {
                       BuildStructure(params);
                       return S_OK;
                   });
}

// Fixed answers of reserved interface slots.
HRESULT QVN_STDCALL KNLAgregateModel::OpPointReserved3(void*) { return S_OK; }
HRESULT QVN_STDCALL KNLAgregateModel::OpPointReserved4() { return S_OK; }
HRESULT QVN_STDCALL KNLAgregateModel::OpPointReserved7(void*, void*) { return S_FALSE; }

HRESULT QVN_STDCALL KNLAgregateModel::SetOpPointPrefix(const char* prefix)
{
    try {
        // Components without a model are skipped before their name is qualified.
        for (KModelComponent* c = m_pComponents; c; c = c->GetNextInList()) {
            IKElectModel* model = nullptr;
            c->GetModel(&model);
            if (!model) continue;
            // The qualified name replaces prefix, and the next component starts from it.
            prefix = c->QualifyName(prefix);
            // Owned, so that a leaf that throws gives its reference back.
            KComPtr<IKReportOpPoint> report;
            if (SUCCEEDED(model->QueryInterface(kIID_IKReportOpPoint, reinterpret_cast<void**>(&report))) && report)
                report->SetOpPointPrefix(prefix);
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT QVN_STDCALL KNLAgregateModel::SetOpPointContext(IUnknown* context, const int32_t*, int32_t)
{
    try {
        // The new context is referenced before the old one is released, so passing the stored
        // object again keeps it alive.
        if (context) context->AddRef();
        if (m_pOpPointContext) m_pOpPointContext->Release();
        m_pOpPointContext = context;
        // A null context clears the stored one but is not passed on to the components.
        if (context)
            for (KModelComponent* c = m_pComponents; c; c = c->GetNextInList()) c->SetOpPointContext(context);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT QVN_STDCALL KNLAgregateModel::QueryShell()
{
    try {
        for (KModelComponent* c = m_pComponents; c; c = c->GetNextInList()) {
            IKElectModel* model = nullptr;
            if (FAILED(c->GetModel(&model)) || !model) continue;
            KComPtr<IKQuerryShell> shell;
            if (FAILED(model->QueryInterface(kIID_IKQuerryShell, reinterpret_cast<void**>(&shell))) || !shell)
                continue;
            // The first component whose model answers S_OK settles the query; S_FALSE means none
            // did.
            if (shell->QueryShell() == S_OK) return S_OK;
        }
        return S_FALSE;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT QVN_STDCALL KNLAgregateModel::GetFlag(int32_t index, bool* value)
{
    if (!value) return E_POINTER;
    *value = index == 0 ? m_bFlag0 : index == 1 ? m_bFlag1 : false;
    return S_OK;
}

void KNLAgregateModel::DumpNodes(std::ostream& out)
{
    out << "Top Level Nodes\n";
    for (KModelComponent* c = m_pComponents; c; c = c->GetNextInList()) c->Dump(out);
    out << "Flattened Nodes\n";
    IKModelComponent* c = nullptr;
    // The flattened part uses the virtual GetNextComponent, so the extended model dumps nested
    // components too; entries that are not KModelComponent objects are skipped.
    while (GetNextComponent(&c) == S_OK && c)
        if (KModelComponent* component = dynamic_cast<KModelComponent*>(c)) component->Dump(out);
}

void KNLAgregateModel::ReplaceNode(int32_t from, int32_t to)
{
    // Every matching slot of each top-level component is changed; nested components are not
    // visited here.
    for (KModelComponent* c = m_pComponents; c; c = c->GetNextInList())
        for (int32_t i = 0; i < c->NodeCount(); ++i)
            if (c->Nodes()[i] == from) c->SetNode(i, to);
}

// KNLAgregateModelEx

KNLAgregateModelEx::~KNLAgregateModelEx() = default;

HRESULT QVN_STDCALL KNLAgregateModelEx::QueryInterface(REFIID riid, void** out)
{
    return Guarded(" in QueryInterface", L"Unexpected exception in QueryInterface", [&]() -> HRESULT {
        if (!Check(out != nullptr, sites::kAggregateExQueryOut)) return E_POINTER;
        // This interface is answered here, and every other request goes to the base table.
        if (riid == kIID_IKExtract_Model) {
            *out = static_cast<IKExtract_ModelEx*>(this);
            AddRef();
            return S_OK;
        }
        return KNLAgregateModel::QueryInterface(riid, out);
    });
}

HRESULT QVN_STDCALL KNLAgregateModelEx::Initialize(IKParameterData* sweep, IKEnumParamData* params,
                                                   IKElectModInterface* element)
{
    return Guarded(" while initializing the model", L"Unexpected exception while initializing the model",
                   [&]() -> HRESULT {
                       bool refresh = false;
                       // The alias flag is read only when both a sweep and an element are given,
                       // so BuildStructure's call with nulls never refreshes.
                       if (sweep && element) {
                           // Owned, so that a property call that throws leaks no reference.
                           KComPtr<IKElementProperties> properties;
                           if (SUCCEEDED(element->QueryInterface(kIID_IKElementProperties,
                                                                 reinterpret_cast<void**>(&properties))) &&
                               properties) {
                               int32_t flags = 0;
                               if (properties->GetIntProperty("AliasFlags", &flags) == S_OK &&
                                   (flags & kAliasRefresh)) {
                                   refresh = true;
                                   // The bit is cleared before the base Initialize runs, so each
                                   // request triggers one refresh only.
                                   properties->SetIntProperty("AliasFlags", flags & ~kAliasRefresh);
                               }
                           }
                       }
                       const HRESULT hr = KElectModel::Initialize(sweep, params, element);
                       // The refresh runs after the base Initialize has finished.
                       if (sweep && refresh) RefreshNestedNodes();
                       return hr;
                   });
}

void KNLAgregateModelEx::RefreshNestedNodes()
{
    for (KModelComponent* c = m_pComponents; c; c = c->GetNextInList())
        if (auto* nested = dynamic_cast<KNLAgModelComponent*>(c)) {
            // The node list is copied, so SetNodes receives a buffer separate from the component's
            // own array.
            std::vector<int32_t> nodes(nested->Nodes(), nested->Nodes() + nested->NodeCount());
            nested->SetNodes(nodes.data(), true);
        }
}

HRESULT QVN_STDCALL KNLAgregateModelEx::GetNumbBranches(int32_t* n)
{
    if (!n) return E_POINTER;
    // For example, 2 own branches and components with 1 and 3 branches give 6. A component whose
    // call fails adds 0, since b starts at 0.
    int32_t total = m_nOwnBranches;
    for (KModelComponent* c = m_pComponents; c; c = c->GetNextInList()) {
        int32_t b = 0;
        c->GetNumbBranches(&b);
        total += b;
    }
    *n = total;
    return S_OK;
}

HRESULT QVN_STDCALL KNLAgregateModelEx::GetNextComponent(IKModelComponent** c)
{
    return GuardedWalk(c, [&] { return NextFlattened(c); });
}

HRESULT KNLAgregateModelEx::NextFlattened(IKModelComponent** c)
{
    IKModelComponent* current = nullptr;
    if (*c) {
        // The reference from QueryInterface is released at once below; current is only used as a
        // raw pointer by StepFlattened.
        if (FAILED((*c)->QueryInterface(kIID_IKModelComponentEx, reinterpret_cast<void**>(&current))) || !current) {
            ReportProgramError("models with nonlinear models included as aggregates must be re-built using newer model "
                               "code",
                               sites::kAggregateFile, sites::kLineWalkOldComponent);
            *c = nullptr;
            // The walk is reset to null and ends with S_FALSE after the program error.
            return S_FALSE;
        }
        current->Release();
    }
    return StepFlattened(
        m_WalkStack, m_pComponents, current, c, true,
        [](IKModelComponent* x) {
            IKModelComponent* next = nullptr;
            // Next sibling at the same level of the walk.
            x->GetNext(&next);
            return next;
        },
        [](IKModelComponent* x) -> IKModelComponent* {
            // A component that wraps a nested aggregate is entered at that aggregate's first
            // top-level component.
            IKNLAgregateModel* nested = nullptr;
            if (x->GetNLAggregate(&nested) != S_OK || !nested) return nullptr;
            IKNLAgregateModelEx* ex = nullptr;
            if (FAILED(nested->QueryInterface(kIID_IKNLAgregateModelEx, reinterpret_cast<void**>(&ex))) || !ex) {
                ReportProgramError("Nonlinear aggregate models used as components in other models must be re-built "
                                   "using newer model code",
                                   sites::kAggregateFile, sites::kLineWalkOldAggregate);
                return nullptr;
            }
            IKModelComponent* first = nullptr;
            ex->GetNextTopLevel(&first);
            ex->Release();
            return first;  // none: an empty nested model is handed out as a leaf
        });
}

HRESULT QVN_STDCALL KNLAgregateModelEx::CanExtract() { return S_OK; }

void KNLAgregateModelEx::BuildStructure(IKEnumParamData* params)
{
    // Initialized without sweep or element, so the alias refresh never runs here.
    Initialize(nullptr, params, nullptr);
    try {
        // A standard exception while evaluating at (0, 0) is swallowed, so the structure is still
        // built.
        SetComponentParameters(KSweepIndex(0, 0));
    } catch (std::exception&) {
    }
    for (KModelComponent* c = m_pComponents; c; c = c->GetNextInList()) {
        IKElementRecord* record = c->GetRecord();
        int32_t flags = 0;
        // Without a record the flags stay 0, so the record is only used below when it is not null.
        if (record) record->GetElementFlags(&flags);
        IKElectModel* model = nullptr;
        c->GetModel(&model);
        IKEnumParamData* list = nullptr;
        c->GetParamList(&list);

        if ((flags & kElementFlagDynamicNodes) && model) {
            IKNLAgregateModelEx3* ex3 = nullptr;
            if (SUCCEEDED(model->QueryInterface(kIID_IKNLAgregateModelEx3, reinterpret_cast<void**>(&ex3))) && ex3) {
                bool call = true;
                IKSynthesis* synth = nullptr;
                if (SUCCEEDED(record->QueryInterface(kIID_IKSynthesis, reinterpret_cast<void**>(&synth))) && synth) {
                    // When the record offers synthesis, the component decides whether dynamic
                    // nodes are passed on.
                    call = c->NeedsSynthesis(synth);
                    synth->Release();
                }
                if (call) ex3->SetDynamicNodes(c->NodeCount(), list);
                ex3->Release();
            }
        }

        if (auto* nestedComponent = dynamic_cast<KNLAgModelComponent*>(c)) {
            IKNLAgregateModel* nested = nullptr;
            // Nested aggregates receive the component's parameter list to build their own
            // structure before their operating points are set up.
            if (nestedComponent->GetNLAggregate(&nested) == S_OK && nested) {
                IKNLAgregateModelEx4* ex4 = nullptr;
                if (SUCCEEDED(nested->QueryInterface(kIID_IKNLAgregateModelEx4, reinterpret_cast<void**>(&ex4))) &&
                    ex4) {
                    ex4->InitStructure(list);
                    ex4->Release();
                }
                nestedComponent->InitNestedOpPoints();
            }
        }
    }
    // Numbering runs last, after every nested structure has been built.
    NumberComponents();
}

// Does nothing in this class; KNLAgregateModelEx1 numbers nested components.
void KNLAgregateModelEx::NumberComponents() {}

// KNLAgregateModelEx1

KNLAgregateModelEx1::~KNLAgregateModelEx1() = default;

void KNLAgregateModelEx1::NumberComponents()
{
    // New nodes are numbered from just past the model's own nodes, and the same counter is passed
    // to each nested component.
    int32_t nextFree = m_nNodes + 1;
    int32_t branch = 0;
    // The total from the virtual GetNumbBranches counts the model's own branches and those of
    // every component.
    GetNumbBranches(&branch);
    for (KModelComponent* c = m_pComponents; c; c = c->GetNextInList()) {
        auto* nested = dynamic_cast<KNLAgModelComponent*>(c);
        if (!nested) continue;
        std::vector<int32_t> nodes(nested->Nodes(), nested->Nodes() + nested->NodeCount());
        int32_t nb = 0;
        if (FAILED(nested->GetNumbBranches(&nb))) nb = 0;
        // Branch blocks are taken from the top down: with a total of 6, a first nested component
        // with 3 branches gets 4 to 6, and a second with 1 branch gets 3.
        int32_t first = branch - nb + 1;
        nested->AssignNumbers(nodes.data(), &nextFree, &first);
        branch -= nb;
    }
}

// Extraction: the terminals 1 to the number of ports, and the frequencies of the first sweep.
void KNLAgregateModel::DoExtractModel(IKNetlistBuilder* builder, int32_t level)
{
    // Terminals are numbered from 1, so 3 ports give 1, 2 and 3; a negative port count gives none.
    std::vector<int32_t> terminals(static_cast<size_t>(m_nPorts > 0 ? m_nPorts : 0));
    for (size_t i = 0; i < terminals.size(); ++i) terminals[i] = static_cast<int32_t>(i) + 1;
    std::vector<double> freqs(static_cast<size_t>(GetNumbPoints1() > 0 ? GetNumbPoints1() : 0));
    // Frequencies are read along the first sweep dimension, at (i, 0) for each point.
    for (size_t i = 0; i < freqs.size(); ++i) freqs[i] = GetFrequency(KSweepIndex(static_cast<int32_t>(i), 0));
    g_pfnExportAggregateNetlist(builder, level, static_cast<int32_t>(terminals.size()), terminals.data(),
                                static_cast<int32_t>(freqs.size()), freqs.data(), m_pComponents,
                                GetExtractCallback());
}

}  // namespace qvn
