/*
 * Implements the two kinds of component used inside nonlinear aggregates. A component whose model
 * is itself an aggregate reaches that model through GetNLAggregate and walks its top-level
 * children with WalkNested. MapNode translates the children's node numbers between the block's
 * local numbering (ports 1..n, internal nodes above n) and the caller's numbering. AssignNumbers
 * and NumberNested push the caller's numbers down into the children, and SetNodes brings them back
 * to local form. A component with control branches keeps a signed, block-relative branch table and
 * one DC guess per branch, makes the table absolute in AssignNumbers, and passes guesses and
 * branches to its model's control and operating-point interfaces.
 */
#include "framework/nlcomponent.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <new>

#include "foundation/comptr.h"
#include "foundation/report.h"
#include "framework/check_sites.h"

namespace qvn {

namespace {

// A nested model's node numbers as the component's caller knows them.
using NodeMap = std::map<int32_t, int32_t>;

// Returns the component's extended interface carrying the reference that QueryInterface added, so
// the caller must release it; null when the component does not expose that interface.
IKModelComponent* AsComponent(IKModelComponent* c)
{
    IKModelComponent* ex = nullptr;
    if (FAILED(c->QueryInterface(kIID_IKModelComponentEx, reinterpret_cast<void**>(&ex))) || !ex) return nullptr;
    return ex;
}

// Reads a component's node numbers in slot order. A failing or negative node count gives an empty
// vector, and a slot that GetNode does not write stays -1.
std::vector<int32_t> NodesOf(IKModelComponent* c)
{
    int32_t m = 0;
    c->GetNumbNodes(&m);
    std::vector<int32_t> nodes(static_cast<size_t>(m > 0 ? m : 0), -1);
    for (int32_t k = 0; k < m; ++k) c->GetNode(k, &nodes[static_cast<size_t>(k)]);
    return nodes;
}

// Maps a nested component's node: ground stays, an empty slot stays empty, a node not yet
// seen takes the next number.
int32_t MapNode(NodeMap& map, int32_t node, int32_t& next)
{
    if (node < 0) return -1;
    if (node == 0) return 0;
    // Example: with map {1 to 5, 2 to 7} and next 12, node 2 gives 7, and node 3 gives 12 and
    // moves next to 13. A later node 3 gives 12 again, so an internal node shared by several
    // children keeps one number.
    auto it = map.find(node);
    if (it != map.end()) return it->second;
    const int32_t fresh = next++;
    map.emplace(node, fresh);
    return fresh;
}

// Visits the top-level components of a nested aggregate; false when it is too old to walk.
template <class Visit>
bool WalkNested(IKNLAgregateModel* nested, int aggregateLine, int componentLine, Visit visit)
{
    // The nested model must expose the extended aggregate interface, which supplies
    // GetNextTopLevel. Without it the error is reported at aggregateLine and no child is visited.
    IKNLAgregateModelEx* ex = nullptr;
    if (FAILED(nested->QueryInterface(kIID_IKNLAgregateModelEx, reinterpret_cast<void**>(&ex))) || !ex) {
        ReportProgramError("Nonlinear aggregate models used as components in other models must be re-built using newer "
                           "model code",
                           sites::kAggregateFile, aggregateLine);
        return false;
    }
    IKModelComponent* c = nullptr;
    // The walk ends at the first non-S_OK result or null component. A child without the extended
    // component interface stops the walk after the report, but the function still returns true, so
    // children visited before it stay renumbered.
    while (ex->GetNextTopLevel(&c) == S_OK && c) {
        IKModelComponent* child = AsComponent(c);
        if (!child) {
            ReportProgramError("models with nonlinear models included as aggregates must be re-built using newer model "
                               "code",
                               sites::kAggregateFile, componentLine);
            break;
        }
        visit(child);
        // Drops the reference that AsComponent added, once the visitor is done with the child.
        child->Release();
    }
    ex->Release();
    return true;
}

}  // namespace

// KNLAgModelComponent

KNLAgModelComponent::~KNLAgModelComponent() = default;

// The returned pointer holds no reference of its own (see GetNLAggregate) and stays valid only
// while the component keeps its model; it is null for a leaf.
IKNLAgregateModel* KNLAgModelComponent::NestedAggregate()
{
    IKNLAgregateModel* nested = nullptr;
    return GetNLAggregate(&nested) == S_OK ? nested : nullptr;
}

// No control model, branch or guess of its own; the argument is not written.
HRESULT QVN_STDCALL KNLAgModelComponent::GetControlModel(IUnknown**) { return E_FAIL; }

// A nested block reports the branch count of its whole model. A leaf writes zero and returns
// E_FAIL.
HRESULT QVN_STDCALL KNLAgModelComponent::GetNumbBranches(int32_t* n)
{
    if (!n) return E_POINTER;
    if (IKNLAgregateModel* nested = NestedAggregate()) return nested->GetNumbBranches(n);
    *n = 0;
    return E_FAIL;
}

// This component type has no branch table or DC guess of its own, so both calls fail without
// writing their output.
HRESULT QVN_STDCALL KNLAgModelComponent::GetBranch(int32_t, int32_t*) { return E_FAIL; }
HRESULT QVN_STDCALL KNLAgModelComponent::GetInitDcGuess(double*) { return E_FAIL; }

HRESULT QVN_STDCALL KNLAgModelComponent::GetNLAggregate(IKNLAgregateModel** aggregate)
{
    if (!aggregate) return E_POINTER;
    *aggregate = nullptr;
    // S_FALSE is not an error here: it marks a leaf, either because there is no model or because
    // the model is not an aggregate.
    if (!m_pModel) return S_FALSE;
    if (FAILED(m_pModel->QueryInterface(kIID_IKNLAgregateModel, reinterpret_cast<void**>(aggregate))) || !*aggregate) {
        *aggregate = nullptr;
        return S_FALSE;
    }
    (*aggregate)->Release();  // borrowed: the component holds the model
    return S_OK;
}

HRESULT QVN_STDCALL KNLAgModelComponent::AssignNumbers(const int32_t* nodes, int32_t* nextFreeNode,
                                                       int32_t* firstBranch)
{
    try {
        // A leaf takes the numbers it is given: at the top level they are its own, inside a
        // nested block they are the parent's, so the host receives one connected circuit.
        if (!NestedAggregate()) return KModelComponent::AssignNumbers(nodes, nextFreeNode, firstBranch);
        if (!nodes || !nextFreeNode || !firstBranch) return E_POINTER;
        // For a nested block, the component's own slots are the nested model's ports numbered
        // 1..nNodes, so an identity list is the inner side of the mapping. Example: nNodes 3 with
        // nodes {4, 9, 0} maps ports 1, 2 and 3 to 4, 9 and ground.
        std::vector<int32_t> identity(static_cast<size_t>(nNodes));
        for (int32_t i = 0; i < nNodes; ++i) identity[static_cast<size_t>(i)] = i + 1;
        return NumberNested(identity.data(), nodes, nextFreeNode, firstBranch);
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT QVN_STDCALL KNLAgModelComponent::NumberNested(const int32_t* innerNodes, const int32_t* outerNodes,
                                                      int32_t* nextFreeNode, int32_t* firstBranch)
{
    try {
        IKNLAgregateModel* nested = NestedAggregate();
        if (!nested) return S_OK;  // a leaf uses none of the arguments
        if (!innerNodes || !outerNodes || !nextFreeNode || !firstBranch) return E_POINTER;
        // The block first numbers its own slots from the caller's nodes, then builds the
        // inner-to-outer map that every child is translated through. Child nodes missing from the
        // map are internal and draw fresh numbers from the shared *nextFreeNode, which keeps
        // numbers unique across the whole circuit.
        KModelComponent::AssignNumbers(outerNodes, nextFreeNode, firstBranch);
        NodeMap map;
        for (int32_t i = 0; i < nNodes; ++i) map[innerNodes[i]] = outerNodes[i];
        WalkNested(nested, sites::kLineNumberOldAggregate, sites::kLineNumberOldComponent, [&](IKModelComponent* child) {
            std::vector<int32_t> oldNodes = NodesOf(child);
            std::vector<int32_t> newNodes(oldNodes.size());
            for (size_t k = 0; k < oldNodes.size(); ++k) newNodes[k] = MapNode(map, oldNodes[k], *nextFreeNode);
            // Every child starts from the same first branch because leaf branch tables hold
            // positions within the block (see KNLModelComponent::AssignNumbers). The local copy
            // stops one child from moving the base that the next child uses.
            int32_t branch = *firstBranch;
            bool set = false;
            IKNLAgregateModel* grandChild = nullptr;
            child->AreNodesSet(&set);
            // A child that already has nodes and is itself an aggregate is translated recursively,
            // with its current nodes as the inner side. Any other child is numbered directly with
            // the mapped nodes.
            if (set && child->GetNLAggregate(&grandChild) == S_OK)
                child->NumberNested(oldNodes.data(), newNodes.data(), nextFreeNode, &branch);
            else
                child->AssignNumbers(newNodes.data(), nextFreeNode, &branch);
        });
        int32_t total = 0;
        // Once the children are numbered, the base advances by the nested model's total branch
        // count, so the next sibling's branches follow this block's.
        GetNumbBranches(&total);
        *firstBranch += total;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT QVN_STDCALL KNLAgModelComponent::SetNodes(const int32_t* nodes, bool keepOwn)
{
    if (!nodes) return E_POINTER;
    try {
        IKNLAgregateModel* nested = NestedAggregate();
        // A leaf ignores the call when keepOwn is set. For a nested block the map sends outer
        // numbers back to local ports 1..nNodes. With keepOwn, the given nodes are the ones the
        // children currently carry. Otherwise the component's current nodes are, and its own slots
        // then take the given nodes.
        if (!nested) return keepOwn ? S_OK : KModelComponent::SetNodes(nodes, false);
        NodeMap map;
        if (keepOwn) {
            for (int32_t i = 0; i < nNodes; ++i) map[nodes[i]] = i + 1;
        } else {
            for (int32_t i = 0; i < nNodes; ++i) map[m_pNodes[i]] = i + 1;
            KModelComponent::SetNodes(nodes, false);
        }
        // Internal nodes are renumbered from nNodes+1. Example: nNodes 2 with current nodes {5,
        // 8}; a child on {5, 11, 0} becomes {1, 3, 0}, and the next new internal node gets 4.
        int32_t next = nNodes + 1;
        WalkNested(nested, sites::kLineRenumberOldAggregate, sites::kLineRenumberOldComponent,
                   [&](IKModelComponent* child) {
                       std::vector<int32_t> own = NodesOf(child);
                       for (int32_t& node : own) node = MapNode(map, node, next);
                       // Children are always set with keepOwn false, so their own slots take the
                       // local numbers.
                       child->SetNodes(own.data(), false);
                   });
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// This type passes nothing here; a nested model gets its operating-point context through
// InitNestedOpPoints.
void KNLAgModelComponent::SetOpPointContext(IUnknown*) {}

void KNLAgModelComponent::InitNestedOpPoints()
{
    IKReportOpPoint* report = nullptr;
    // Models without the operating-point interface are skipped. A nested model receives no branch
    // list, only the prefix and the context.
    if (!m_pModel || FAILED(m_pModel->QueryInterface(kIID_IKReportOpPoint, reinterpret_cast<void**>(&report))) || !report)
        return;
    report->SetOpPointPrefix(m_InstanceId);
    report->SetOpPointContext(m_pRecord, nullptr, 0);
    report->Release();
}

// KNLModelComponent

KNLModelComponent::KNLModelComponent(const wchar_t* name, KModelComponent** listHead, int32_t n1, int32_t n2,
                                     int32_t b1, int32_t b2, int32_t b3, int32_t b4, int32_t b5)
    : KModelComponent(name, listHead, n1, n2, -1, -1, -1, -1, -1, -1, false)
{
    const int32_t given[5] = {b1, b2, b3, b4, b5};
    for (int32_t k = 0; k < 5; ++k) m_Branches[k] = given[k];
    // The first branch always counts, and each later one counts only while every entry before it
    // is non-zero. Example: b1 3, b2 4, b3 0, b4 7 gives two branches; 7 is still stored in the
    // table but is not used. Nodes beyond the two given ones are passed on as -1.
    numbBranches = 1;
    for (int32_t k = 1; k < 5 && given[k] != 0; ++k) ++numbBranches;
    ResetGuesses();
}

KNLModelComponent::KNLModelComponent(const wchar_t* name, KModelComponent** listHead, const int32_t* nodes,
                                     const int32_t* branches)
    : KModelComponent(name, listHead, nodes, false)
{
    // The array form requires an even node count of at least two, one pair per branch. For
    // example, six nodes give three branches, read from branches[0..2].
    int32_t n = 0;
    const HRESULT r = GetNumbNodes(&n);
    Check(r == S_OK, sites::kBranchQuery);
    Check(n >= 2, sites::kBranchNodesMin);
    Check(n % 2 == 0, sites::kBranchNodesEven);
    numbBranches = BranchesFor(n);
    for (int32_t k = 0; k < numbBranches; ++k) m_Branches[k] = branches[k];
    ResetGuesses();
}

KNLModelComponent::~KNLModelComponent() = default;

// Two nodes per branch, never more branches than the table holds.
int32_t KNLModelComponent::BranchesFor(int32_t nodeCount)
{
    // Integer division drops an odd last node, and the result is clamped to
    // 0..MAX_CONTROL_BRANCHES, so 50 nodes give 20 branches.
    const int32_t n = nodeCount / 2;
    return n < 0 ? 0 : (n > MAX_CONTROL_BRANCHES ? MAX_CONTROL_BRANCHES : n);
}

// Every guess starts as kUnsetReal, one per branch; m_FirstDcGuess keeps its previous value.
void KNLModelComponent::ResetGuesses() { init_dc_guess.assign(static_cast<size_t>(numbBranches), kUnsetReal); }

void KNLModelComponent::SetNodesAndBranches(int32_t count, const int32_t* nodes, const int32_t* branches)
{
    SetNodeArray(count, nodes);
    numbBranches = BranchesFor(count);
    // Table slots past the new branch count are zeroed, and branches must hold at least
    // numbBranches entries.
    for (int32_t k = 0; k < MAX_CONTROL_BRANCHES; ++k) m_Branches[k] = k < numbBranches ? branches[k] : 0;
    ResetGuesses();
}

void KNLModelComponent::SetInitDcGuess(double value)
{
    // Sets the one guess that both m_FirstDcGuess and the first slot of the per-branch list carry.
    if (!Check(init_dc_guess.size() >= 1, sites::kFirstGuessSize)) return;
    m_FirstDcGuess = value;
    init_dc_guess[0] = value;
}

HRESULT QVN_STDCALL KNLModelComponent::GetControlModel(IUnknown** control)
{
    if (!control) return E_POINTER;
    *control = nullptr;
    if (!m_pModel) return S_FALSE;
    IKControlModel* newer = nullptr;
    // The newer control interface is preferred and receives every branch's guess; the older one
    // gets only the first. After the Release below, the pointer written to control carries no
    // reference, so the caller must not release it.
    if (SUCCEEDED(m_pModel->QueryInterface(kIID_IKControlModel, reinterpret_cast<void**>(&newer))) && newer) {
        *control = newer;
        Check(static_cast<size_t>(numbBranches) == init_dc_guess.size(), sites::kControlGuesses);
        newer->SetDcGuesses(numbBranches, init_dc_guess.data(), 0);
        newer->Release();
        return S_OK;
    }
    IKControlModelOld* older = nullptr;
    if (SUCCEEDED(m_pModel->QueryInterface(kIID_IKControlModelOld, reinterpret_cast<void**>(&older))) && older) {
        *control = older;
        older->SetDcGuess(m_FirstDcGuess);
        older->Release();
        return S_OK;
    }
    // Returns S_FALSE, with control null, when there is no model or the model has neither control
    // interface.
    return S_FALSE;
}

HRESULT QVN_STDCALL KNLModelComponent::GetNumbBranches(int32_t* n) { return PutOut(n, numbBranches); }

HRESULT QVN_STDCALL KNLModelComponent::GetBranch(int32_t index, int32_t* branch)
{
    if (!branch) return E_POINTER;
    return GuardedCall([&]() -> HRESULT {
        // Indices are 1-based and are checked against the table size rather than the branch count,
        // so an index past numbBranches reads an unused slot.
        if (!Check(index > 0 && index <= MAX_CONTROL_BRANCHES, sites::kBranchIndex)) return E_INVALIDARG;
        *branch = m_Branches[index - 1];
        return S_OK;
    });
}

HRESULT QVN_STDCALL KNLModelComponent::GetInitDcGuess(double* guesses)
{
    if (!guesses) return E_POINTER;
    // With one branch the value comes from m_FirstDcGuess. Otherwise guesses must have room for
    // numbBranches values, and the copy stops early if the vector is shorter.
    if (numbBranches == 1) {
        guesses[0] = m_FirstDcGuess;
        return S_OK;
    }
    return GuardedCall([&] {
        Check(init_dc_guess.size() >= static_cast<size_t>(numbBranches), sites::kInitGuessSize);
        for (int32_t k = 0; k < numbBranches && static_cast<size_t>(k) < init_dc_guess.size(); ++k)
            guesses[k] = init_dc_guess[static_cast<size_t>(k)];
        return S_OK;
    });
}

// The next free node is not used: the branches draw no fresh node.
HRESULT QVN_STDCALL KNLModelComponent::AssignNumbers(const int32_t* nodes, int32_t* nextFreeNode, int32_t* firstBranch)
{
    if (!nodes || !firstBranch) return E_POINTER;
    KModelComponent::AssignNumbers(nodes, nextFreeNode, firstBranch);
    const int32_t first = *firstBranch;
    // Table entries start as signed 1-based positions within the block, with the sign giving
    // direction. Each becomes an absolute branch number that keeps its sign. Example: with first
    // 10, entry -3 gives -12 and entry 1 gives 10. The table is rewritten in place.
    for (int32_t k = 0; k < numbBranches; ++k) {
        const int32_t b = m_Branches[k];
        const int32_t numbered = (b < 0 ? -b : b) + first - 1;
        m_Branches[k] = b < 0 ? -numbered : numbered;
    }
    return S_OK;
}

// keepOwn is ignored, and the base is always called with true.
HRESULT QVN_STDCALL KNLModelComponent::SetNodes(const int32_t* nodes, bool) { return KModelComponent::SetNodes(nodes, true); }

void KNLModelComponent::SetOpPointContext(IUnknown* context)
{
    IKReportOpPoint* report = nullptr;
    if (!m_pModel || FAILED(m_pModel->QueryInterface(kIID_IKReportOpPoint, reinterpret_cast<void**>(&report))) || !report)
        return;
    // The model receives the context together with this component's branch table and count.
    report->SetOpPointContext(context, m_Branches, numbBranches);
    report->Release();
}

const char* KNLModelComponent::QualifyName(const char* prefix)
{
    // A null prefix, a prefix starting with '^' or a missing instance id leaves the id unchanged.
    // A '^' prefix returns the id itself, or the prefix when there is no id.
    if (!prefix) return prefix;
    if (prefix[0] == '^') return m_InstanceId ? m_InstanceId : prefix;
    if (!m_InstanceId) return prefix;
    const size_t p = std::strlen(prefix);
    char* id;
    // An id starting with '^' is replaced by a copy of the prefix. Otherwise the new id is the
    // prefix, a dot, then the old id; for example, prefix X1 and id D2 give X1.D2. The new buffer
    // is passed to SetInstanceId.
    if (m_InstanceId[0] == '^') {
        id = new char[p + 1];
        std::memcpy(id, prefix, p + 1);
    } else {
        const size_t o = std::strlen(m_InstanceId);
        id = new char[p + 1 + o + 1];
        std::memcpy(id, prefix, p);
        id[p] = '.';
        std::memcpy(id + p + 1, m_InstanceId, o + 1);
    }
    SetInstanceId(id);
    return m_InstanceId;
}

HRESULT KNLModelComponent::SetDcGuess(int32_t k, double value)
{
    // An out-of-range index changes no guess, and slot 0 also updates m_FirstDcGuess. The vector
    // is written when its size matches the branch count or already covers k.
    const bool inRange = Check(k >= 0 && k < numbBranches, sites::kDcGuessIndex);
    const bool sized = Check(init_dc_guess.size() == static_cast<size_t>(numbBranches), sites::kDcGuessSize);
    if (inRange) {
        if (k == 0) m_FirstDcGuess = value;
        if (sized || static_cast<size_t>(k) < init_dc_guess.size()) init_dc_guess[static_cast<size_t>(k)] = value;
    }
    // Runs even when nothing changed, to push the guesses to the model. Its result is returned:
    // S_FALSE when the model has no control interface.
    IUnknown* control = nullptr;
    return GetControlModel(&control);
}

}  // namespace qvn
