/*
 * Implements the component of an aggregate model. Each constructor links the component at the head
 * of the caller's list and finds its element record, by name or as given. It creates the element's
 * model, sizes the node array and fills the parameter list with one change-tracking value per
 * definition. The aggregate reads and writes nodes and parameters through the interface and
 * setters, and adds each component's Y and noise matrices into its own with StampY and StampNoise.
 * Resets may use write plans from PlanParamWrites, but only while their epoch equals the global
 * write epoch and every value was walked.
 */
#include "framework/component.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>
#include <stdexcept>
#include <vector>

#include "foundation/comptr.h"
#include "foundation/convert.h"
#include "foundation/hostbind.h"
#include "foundation/hostmodule.h"
#include "foundation/numeric.h"
#include "foundation/report.h"
#include "foundation/textbuf.h"
#include "framework/agparam.h"
#include "framework/check_sites.h"
#include "framework/electmodel.h"
#include "framework/paramarray.h"
#include "framework/paramdata.h"
#include "qvn/paramdef.h"

namespace qvn {

namespace {

const char kCreateCaption[] = "Error Creating Component in Aggregate Model";
const char kCaret[] = "^";
constexpr int kErrorIcon = 16;
constexpr double kStampBound = 1e20;

void ShowCreateError(const char* format, const wchar_t* name)
{
    KFormattedText<char> text(format, name ? name : L"");
    ShowHostMessage(text, kCreateCaption, kErrorIcon);
}

// Limits one part of a stamped entry to plus or minus 1e20: 3e25 becomes 1e20 and -4e21 becomes
// -1e20.
double ClampPart(double x)
{
    if (x > kStampBound) return kStampBound;
    if (x < -kStampBound) return -kStampBound;
    return x;  // a NaN passes unchanged
}

complex Clamp(const complex& z) { return complex(ClampPart(z.real()), ClampPart(z.imag())); }

// The node count of a dynamic element built from eight numbers: those before the first -1.
int32_t LeadingNodes(const int32_t* nodes)
{
    // Stops at eight even without a -1; {1, 2, 0, -1, ...} gives 3, since only -1 ends the run.
    int32_t n = 0;
    while (n < 8 && nodes[n] != -1) ++n;
    return n;
}

// Checks every entry of a parameter walk; a null one is skipped.
KParameterData* WalkedParam(KParamArray* params, int32_t i)
{
    KParameterData* p = params->ItemAt(i);
    if (!p) {
        ReportProgramError("Null KParameterData pointer", sites::kComponentFile, sites::kLineComponentNullParam);
        return nullptr;
    }
    // A bad entry is reported but still returned, so the walk visits it.
    if (p->IsBad())
        ReportProgramError("Bad KParameterData Object", sites::kComponentFile, sites::kLineComponentBadParam);
    return p;
}

int32_t ParamCount(KParamArray* params)
{
    int32_t n = 0;
    if (params) params->Count(&n);
    return n;
}

int32_t TypeOf(KParameterData* p)
{
    int32_t type = -1;
    p->GetType(&type);
    return type;
}

}  // namespace

int ShowHostMessage(const char* text, const char* caption, int flags)
{
    KWideFromNarrow wideCaption(caption);
    KWideFromNarrow wideText(text);
    int32_t answer = 0;
    // Without a user-IO object no message is shown and the answer is 0.
    if (IQvnUserIO* io = GetUserIO()) io->ShowMessage(wideText, wideCaption, static_cast<uint32_t>(flags), &answer);
    return answer;
}

// Construction

KModelComponent::KModelComponent(const wchar_t* name, KModelComponent** listHead, int32_t n1, int32_t n2, int32_t n3,
                                 int32_t n4, int32_t n5, int32_t n6, int32_t n7, int32_t n8, bool aliased)
    : m_Y(0, 0, true), m_Noise(0, 0, true)
{
    // The eight-node form always passes a count of 8, which ConstructByName uses only for the
    // counted form.
    const int32_t nodes[8] = {n1, n2, n3, n4, n5, n6, n7, n8};
    ConstructByName(name, listHead, aliased, NodeForm::Eight, nodes, 8);
}

KModelComponent::KModelComponent(const wchar_t* name, KModelComponent** listHead, const int32_t* nodes, bool aliased)
    : m_Y(0, 0, true), m_Noise(0, 0, true)
{
    // The array form passes -1: its length comes from the record's node count.
    ConstructByName(name, listHead, aliased, NodeForm::Array, nodes, -1);
}

KModelComponent::KModelComponent(const wchar_t* name, KModelComponent** listHead, const int32_t* nodes, int32_t count,
                                 bool aliased)
    : m_Y(0, 0, true), m_Noise(0, 0, true)
{
    ConstructByName(name, listHead, aliased, NodeForm::Counted, nodes, count);
}

KModelComponent::KModelComponent(IKElementRecord* record, KModelComponent** listHead, int32_t n1, int32_t n2,
                                 int32_t n3, int32_t n4, int32_t n5, int32_t n6, int32_t n7, int32_t n8,
                                 KParamArray* params)
    : m_Y(0, 0, true), m_Noise(0, 0, true)
{
    const int32_t nodes[8] = {n1, n2, n3, n4, n5, n6, n7, n8};
    ConstructByRecord(record, listHead, params, NodeForm::Eight, nodes);
}

KModelComponent::KModelComponent(IKElementRecord* record, KModelComponent** listHead, const int32_t* nodes,
                                 KParamArray* params)
    : m_Y(0, 0, true), m_Noise(0, 0, true)
{
    ConstructByRecord(record, listHead, params, NodeForm::Array, nodes);
}

char* KModelComponent::NarrowCopy(const wchar_t* text, size_t count)
{
    std::wstring part(text, count);
    char* copy = new char[count + 1]();
    // Converts only the first count wide characters; a failed conversion leaves an empty text.
    if (std::wcstombs(copy, part.c_str(), count) == static_cast<size_t>(-1)) copy[0] = 0;
    copy[count] = 0;
    return copy;
}

void KModelComponent::ConstructByName(const wchar_t* name, KModelComponent** listHead, bool aliased, NodeForm form,
                                      const int32_t* nodes, int32_t count)
{
    m_pElementName = name;
    // Without aliasing the id is the static caret text. With it, L"U1^Res" gives id "U1" and
    // element name "Res", and L"^Res" gives the caret text and "Res". A name without a caret is
    // kept whole and leaves the id untouched.
    if (!aliased) {
        m_InstanceId = kCaret;
    } else if (name) {
        if (const wchar_t* caret = std::wcschr(name, L'^')) {
            m_pElementName = caret + 1;
            const size_t k = static_cast<size_t>(caret - name);
            m_InstanceId = k == 0 ? kCaret : NarrowCopy(name, k);
        }
    }
    try {
        m_pParams = new KParamArray(0);
        m_bOwnsParams = true;
        // The component is linked before the record lookup, so it stays in the list when the
        // lookup fails and the constructor returns early.
        m_pNext = *listHead;
        *listHead = this;

        GetEleRecord(m_pElementName, &m_pRecord);
        if (!m_pRecord) {
            ShowCreateError(form == NodeForm::Counted ? "Unable to locate the component named %S"
                                                      : "Unable to locate the component named '%S'",
                            m_pElementName);
            return;
        }
        // A dynamic element takes its node count from the arguments: the leading values up to -1
        // for the eight-node form, the count for the counted form; the plain array form is
        // reported.
        if (ElementFlags() & kElementFlagDynamicNodes) {
            if (form == NodeForm::Eight) {
                nNodes = LeadingNodes(nodes);
            } else if (form == NodeForm::Counted) {
                nNodes = count > 0 ? count : 0;
            } else {
                ShowCreateError("Invalid constructor for dynamic model '%S'", m_pElementName);
            }
        }
        // BindRecord sizes the nodes and parameters, which ApplyNodes needs before any node can be
        // set.
        BindRecord(true);
        ApplyNodes(form, nodes, count);
    } catch (...) {
        AbandonConstruction(listHead);
        throw;
    }
}

void KModelComponent::ConstructByRecord(IKElementRecord* record, KModelComponent** listHead, KParamArray* params,
                                        NodeForm form, const int32_t* nodes)
{
    m_pRecord = record;
    // A given parameter array is borrowed and never deleted here; without one, the component makes
    // and owns an empty array.
    if (params) {
        m_pParams = params;
        m_bOwnsParams = false;
    } else {
        m_pParams = new KParamArray(0);
        m_bOwnsParams = true;
    }
    m_pNext = *listHead;
    *listHead = this;
    // A null record is reported, yet the component stays linked with no model, nodes or
    // parameters.
    if (!record) {
        ShowHostMessage(form == NodeForm::Eight
                            ? "Unable to create a component in the aggregate model, null element record passed to component"
                            : "Unable to create a component in the aggregate model, null element record",
                        kCreateCaption, kErrorIcon);
        return;
    }
    try {
        if (ElementFlags() & kElementFlagDynamicNodes) {
            if (form == NodeForm::Eight) {
                nNodes = LeadingNodes(nodes);
            } else {
                const wchar_t* recordName = nullptr;
                record->GetName(&recordName);
                ShowCreateError("Invalid constructor for dynamic model '%S'", recordName);
            }
        }
        BindRecord(true);
        ApplyNodes(form, nodes, -1);
    } catch (...) {
        AbandonConstruction(listHead);
        throw;
    }
}

void KModelComponent::AbandonConstruction(KModelComponent** listHead)
{
    // No destructor runs for a component whose constructor throws: give back what it took
    // and leave the list as it was, so that the aggregate never walks into freed memory.
    if (*listHead == this) *listHead = m_pNext;
    ReleaseParts();
}

int32_t KModelComponent::ElementFlags() const
{
    int32_t flags = 0;
    if (m_pRecord) m_pRecord->GetElementFlags(&flags);
    return flags;
}

void KModelComponent::AllocateNodes()
{
    if (nNodes < 0) nNodes = 0;
    // Four or fewer nodes use the inline buffer, and more go on the heap; FreeNodes tells the two
    // apart by address. Every slot starts at -1, the empty mark.
    m_pNodes = nNodes > 4 ? new int32_t[static_cast<size_t>(nNodes)] : m_InlineNodes;
    for (int32_t i = 0; i < nNodes; ++i) m_pNodes[i] = -1;
}

void KModelComponent::FreeNodes()
{
    if (m_pNodes != m_InlineNodes) delete[] m_pNodes;
    m_pNodes = nullptr;
}

void KModelComponent::AppendParamDefs()
{
    int32_t n = 0;
    m_pRecord->GetNumbParamDefs(&n);
    if (n > kMaxHostCount) throw std::bad_alloc();  // refused before allocating
    if (n > 0) m_pParams->Reserve(n);
    for (int32_t i = 0; i < n; ++i) {
        IKParamDef* def = nullptr;
        // A definition the record cannot give keeps its place as a null entry, so that every
        // later value stays at its host index.
        if (FAILED(m_pRecord->GetParamDef(i, &def)) || !def) {
            m_pParams->Append(nullptr);
            continue;
        }
        m_pParams->Append(new KAgParameterData(def));
    }
}

void KModelComponent::BindRecord(bool createModel)
{
    const wchar_t* recordName = nullptr;
    if (SUCCEEDED(m_pRecord->GetName(&recordName))) m_pElementName = recordName;
    // Only construction asks BindRecord for a model; ChangeElement creates its own.
    if (createModel) m_pRecord->CreateInstance(nullptr, kIID_IKElectModel, reinterpret_cast<void**>(&m_pModel));
    // A dynamic element keeps the count its constructor set; any other reads it from the record.
    if (!(ElementFlags() & kElementFlagDynamicNodes)) m_pRecord->GetNumbNodes(&nNodes);
    AllocateNodes();
    AppendParamDefs();
}

void KModelComponent::ApplyNodes(NodeForm form, const int32_t* nodes, int32_t count)
{
    if (!nodes) return;
    if (form == NodeForm::Eight) {
        // Every slot is cleared, then only non-negative arguments are set, so -1 leaves a slot
        // empty. An argument beyond nNodes fails SetNode's check: with 3 nodes, n4 = 5 is reported
        // and not stored.
        for (int32_t i = 0; i < nNodes; ++i) m_pNodes[i] = -1;
        for (int32_t i = 0; i < 8; ++i)
            if (nodes[i] >= 0) SetNode(i, nodes[i]);
        return;
    }
    // A counted array is read no further than its count, whatever the record says.
    const int32_t n = (form == NodeForm::Counted && count >= 0 && count < nNodes) ? count : nNodes;
    // Count 2 with 3 record nodes sets slots 0 and 1 and leaves slot 2 at -1.
    for (int32_t i = 0; i < n; ++i) SetNode(i, nodes[i]);
}

void KModelComponent::FreeInstanceId()
{
    // An id starting with a caret is the shared static text and is never freed; only copies from
    // NarrowCopy are deleted.
    if (m_InstanceId && m_InstanceId[0] != '^') delete[] m_InstanceId;
    m_InstanceId = nullptr;
}

KModelComponent::~KModelComponent() { ReleaseParts(); }

void KModelComponent::ReleaseParts()
{
    // The plans are dropped first, since they hold pointers to the values deleted below.
    DropParamWritePlans();
    FreeNodes();
    if (m_pModel) m_pModel->Release();
    m_pModel = nullptr;
    // A borrowed array is only forgotten, not cleared or deleted.
    if (m_pParams && m_bOwnsParams) {
        m_pParams->Clear();
        delete m_pParams;
    }
    m_pParams = nullptr;
    FreeInstanceId();
}

// Interface

HRESULT QVN_STDCALL KModelComponent::QueryInterface(REFIID riid, void** out)
{
    return GuardedCall([&]() -> HRESULT {
        if (!Check(out != nullptr, sites::kComponentQueryOut)) return E_POINTER;
        if (riid == kIID_IKModelComponent || riid == kIID_IUnknown || riid == kIID_IKModelComponentEx ||
            riid == kIID_IKModelComponentEx2 || riid == kIID_IKModelComponentEx3) {
            *out = static_cast<IKModelComponentEx3*>(this);
            return S_OK;
        }
        if (riid == kIID_IKElementRecord) {
            *out = m_pRecord;
            return m_pRecord ? S_OK : E_NOINTERFACE;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    });
}

HRESULT QVN_STDCALL KModelComponent::GetNode(int32_t index, int32_t* node)
{
    if (!node) return E_POINTER;
    return GuardedCall([&] {
        // An index outside the nodes answers -1, the mark of an empty slot.
        *node = Check(index >= 0 && index < nNodes, sites::kComponentGetNode) ? m_pNodes[index] : -1;
        return S_OK;
    });
}

HRESULT QVN_STDCALL KModelComponent::GetNumbNodes(int32_t* n) { return PutOut(n, nNodes); }

HRESULT QVN_STDCALL KModelComponent::GetName(const wchar_t** name) { return PutOut(name, m_pElementName); }

HRESULT QVN_STDCALL KModelComponent::GetModel(IKElectModel** model) { return PutOut(model, m_pModel); }

HRESULT QVN_STDCALL KModelComponent::GetElementType(int32_t* type)
{
    if (!type) return E_POINTER;
    if (m_pRecord) return m_pRecord->GetElementType(type);
    *type = 0;
    return E_FAIL;
}

HRESULT QVN_STDCALL KModelComponent::GetControlModel(IUnknown** control)
{
    if (!control) return E_POINTER;
    *control = nullptr;
    return S_FALSE;
}

HRESULT QVN_STDCALL KModelComponent::GetNumbBranches(int32_t* n)
{
    if (!n) return E_POINTER;
    *n = 0;
    return S_FALSE;
}

// Neither writes its argument, so neither checks it.
HRESULT QVN_STDCALL KModelComponent::GetBranch(int32_t, int32_t*) { return E_NOTIMPL; }
HRESULT QVN_STDCALL KModelComponent::GetInitDcGuess(double*) { return E_NOTIMPL; }

HRESULT QVN_STDCALL KModelComponent::GetNext(IKModelComponent** next)
{
    if (!next) return E_POINTER;
    *next = m_pNext;
    // S_FALSE marks the last component in the list, with *next set to null.
    return m_pNext ? S_OK : S_FALSE;
}

HRESULT QVN_STDCALL KModelComponent::GetNLAggregate(IKNLAgregateModel** aggregate)
{
    if (!aggregate) return E_POINTER;
    *aggregate = nullptr;
    return S_FALSE;
}

void KModelComponent::CopyNodes(const int32_t* nodes)
{
    // Reads exactly nNodes entries, so the given array must hold at least that many.
    for (int32_t i = 0; i < nNodes; ++i) m_pNodes[i] = nodes[i];
}

// The next free node and the first branch are not used here.
HRESULT QVN_STDCALL KModelComponent::AssignNumbers(const int32_t* nodes, int32_t*, int32_t*)
{
    if (!nodes) return E_POINTER;
    CopyNodes(nodes);
    // Only AssignNumbers marks the nodes as set; SetNodes copies them without it.
    m_bNodesSet = true;
    return S_OK;
}

HRESULT QVN_STDCALL KModelComponent::SetNodes(const int32_t* nodes, bool)
{
    if (!nodes) return E_POINTER;
    CopyNodes(nodes);
    return S_OK;
}

HRESULT QVN_STDCALL KModelComponent::AreNodesSet(bool* set) { return PutOut(set, m_bNodesSet); }

// Nothing nested to number: no argument is used.
HRESULT QVN_STDCALL KModelComponent::NumberNested(const int32_t*, const int32_t*, int32_t*, int32_t*) { return S_OK; }

HRESULT QVN_STDCALL KModelComponent::GetScale(double* scale) { return PutOut(scale, m_Scale); }

HRESULT QVN_STDCALL KModelComponent::GetParamList(IKEnumParamData** params)
{
    return PutOut(params, static_cast<IKEnumParamData*>(m_pParams));
}

void KModelComponent::Dump(std::ostream& out)
{
    char name[64] = {};
    // The name is cut to 63 bytes; a failed conversion prints an empty name.
    if (m_pElementName && std::wcstombs(name, m_pElementName, 63) == static_cast<size_t>(-1)) name[0] = 0;
    name[63] = 0;
    out << name << '\t';
    for (int32_t i = 0; i < nNodes; ++i) out << m_pNodes[i] << '\t';
    out << '\n';
}

void KModelComponent::SetOpPointContext(IUnknown*) {}

const char* KModelComponent::QualifyName(const char* prefix) { return prefix; }

// Parameters

void KModelComponent::SetRealParamFully(int32_t index, const KSweepIndex& at, double value)
{
    // A missing parameter array or a null entry makes the write do nothing.
    if (KParameterData* p = m_pParams ? m_pParams->ItemAt(index) : nullptr) p->SetReal(at, value);
}

// The scalar setters write at sweep point (0,0).
void KModelComponent::SetRealParam(int32_t index, double value) { SetRealParam(index, KSweepIndex(0, 0), value); }

void KModelComponent::SetIntParamFully(int32_t index, const KSweepIndex& at, int32_t value)
{
    if (KParameterData* p = m_pParams ? m_pParams->ItemAt(index) : nullptr) p->SetInt(at, value);
}

void KModelComponent::SetIntParam(int32_t index, double value) { SetIntParam(index, KSweepIndex(0, 0), value); }

void KModelComponent::SetCmplxParam(int32_t index, complex value) { SetCmplxParam(index, KSweepIndex(0, 0), value); }

void KModelComponent::SetCmplxParam(int32_t index, const KSweepIndex& at, complex value)
{
    const KWritePlan* plan = PlanAt(index);
    // A complex write goes through the value's plan when the plan stores it, else through the full
    // setter.
    if (plan && plan->StoreCmplx(at, value)) return;
    if (KParameterData* p = m_pParams ? m_pParams->ItemAt(index) : nullptr) p->SetCmplx(at, value);
}

namespace {
// The array setters: an empty array leaves one zero, otherwise the values run along the
// first sweep at the point's frequency column.
template <class SetAt, class SetZero>
void SetArray(KParameterData* p, const KSweepIndex& at, int32_t count, SetAt setAt, SetZero setZero)
{
    if (count <= 0) {
        p->Resize(1, 1);
        setZero();
        return;
    }
    // Only a write at point (0,0) resizes to count x 1. Count 3 at point (2,0) writes points
    // (0,2), (1,2) and (2,2).
    if (at.i == 0 && at.j == 0) p->Resize(count, 1);
    for (int32_t k = 0; k < count; ++k) setAt(KSweepIndex(k, at.i), k);
}
}  // namespace

void KModelComponent::SetRealParam(int32_t index, const KSweepIndex& at, const double* values, int32_t count)
{
    KParameterData* p = m_pParams ? m_pParams->ItemAt(index) : nullptr;
    if (!p) return;
    SetArray(
        p, at, count, [&](const KSweepIndex& point, int32_t k) { p->SetReal(point, values[k]); },
        [&] { p->SetReal(KSweepIndex(0, 0), 0.0); });
}

void KModelComponent::SetIntParam(int32_t index, const KSweepIndex& at, const double* values, int32_t count)
{
    KParameterData* p = m_pParams ? m_pParams->ItemAt(index) : nullptr;
    if (!p) return;
    // Each value is truncated to an integer before it is set.
    SetArray(
        p, at, count, [&](const KSweepIndex& point, int32_t k) { p->SetInt(point, TruncateToInt32(values[k])); },
        [&] { p->SetInt(KSweepIndex(0, 0), 0); });
}

void KModelComponent::SetCmplxParam(int32_t index, const KSweepIndex& at, const complex* values, int32_t count)
{
    KParameterData* p = m_pParams ? m_pParams->ItemAt(index) : nullptr;
    if (!p) return;
    SetArray(
        p, at, count, [&](const KSweepIndex& point, int32_t k) { p->SetCmplx(point, values[k]); },
        [&] { p->SetCmplx(KSweepIndex(0, 0), ComplexZero); });
}

void KModelComponent::SetStringParam(int32_t index, const wchar_t* text)
{
    if (KParameterData* p = m_pParams ? m_pParams->ItemAt(index) : nullptr) p->SetString(text);
}

void KModelComponent::SetStringParam(int32_t index, const std::wstring& text) { SetStringParam(index, text.c_str()); }

void KModelComponent::SetModelDataParam(int32_t index, IKParameterData* source)
{
    KParameterData* p = m_pParams ? m_pParams->ItemAt(index) : nullptr;
    // A null value or source does nothing; a source whose list cannot be read throws.
    if (!p || !source) return;
    IKEnumParamData* list = nullptr;
    if (source->GetModelData(&list) != S_OK)
        throw std::runtime_error("Aggregate model failed to set data model parameter of component");
    p->SetModelData(list);
}

int32_t KModelComponent::GetNumbParams() { return ParamCount(m_pParams); }

KParameterData* KModelComponent::GetParam(int32_t index)
{
    KParameterData* p = m_pParams ? m_pParams->ItemAt(index) : nullptr;
    Check(p != nullptr, sites::kComponentParamData);
    return p;
}

void KModelComponent::SetNode(int32_t i, int32_t node)
{
    if (Check(i >= 0 && i < nNodes, sites::kComponentSetNode)) m_pNodes[i] = node;
}

void KModelComponent::SetNodeArray(int32_t count, const int32_t* nodes)
{
    if (count < 0) count = 0;
    if (count != nNodes) {
        FreeNodes();
        nNodes = count;
        // A changed count frees the old nodes and allocates at least one heap slot, even for zero
        // nodes; an equal count reuses the buffer.
        m_pNodes = new int32_t[static_cast<size_t>(count > 0 ? count : 1)];
    }
    for (int32_t i = 0; i < count; ++i) SetNode(i, nodes[i]);
}

void KModelComponent::RebindNodes(int32_t n1, int32_t n2, int32_t n3, int32_t n4, int32_t n5, int32_t n6, int32_t n7,
                                  int32_t n8)
{
    // The name is refreshed from the record before the nodes are applied again.
    if (m_pRecord) m_pRecord->GetName(&m_pElementName);
    const int32_t nodes[8] = {n1, n2, n3, n4, n5, n6, n7, n8};
    ApplyNodes(NodeForm::Eight, nodes, 8);
}

void KModelComponent::RebindNodes(const int32_t* nodes)
{
    if (m_pRecord) m_pRecord->GetName(&m_pElementName);
    ApplyNodes(NodeForm::Array, nodes, -1);
}

bool KModelComponent::ChangeElement(const wchar_t* name)
{
    m_pElementName = name;
    // Parameters and model go before the new lookup, so a failed lookup leaves no record, model or
    // parameters. A node-count mismatch is refused after the new model exists, leaving it with no
    // parameters.
    if (m_pParams) m_pParams->Clear();
    if (m_pModel) m_pModel->Release();
    m_pModel = nullptr;
    m_pRecord = nullptr;
    GetEleRecord(name, &m_pRecord);
    if (!m_pRecord) {
        ShowCreateError("Unable to locate the component named '%S'", name);
        return false;
    }
    m_pRecord->CreateInstance(nullptr, kIID_IKElectModel, reinterpret_cast<void**>(&m_pModel));
    int32_t n = 0;
    m_pRecord->GetNumbNodes(&n);
    if (n != nNodes) {
        ShowHostMessage("The number of nodes in the new model does not match the existing model",
                        "Error Changing Component in Aggregate Model", kErrorIcon);
        return false;
    }
    AppendParamDefs();
    return true;
}

// Visits every parameter value, with its index, but the null ones and, when asked, the
// single-valued ones.
template <class Visit>
void KModelComponent::ForEachParam(bool skipSingle, Visit visit)
{
    const int32_t n = ParamCount(m_pParams);
    for (int32_t i = 0; i < n; ++i) {
        KParameterData* p = WalkedParam(m_pParams, i);
        if (!p) continue;
        int32_t flags = 0;
        // A value whose flags cannot be read counts as not single-valued.
        if (skipSingle && SUCCEEDED(p->GetFlags(&flags)) && (flags & kParamFlagSingleValued)) continue;
        visit(i, p);
    }
}

void KModelComponent::ResizeParams(int32_t rows, int32_t cols, bool skipSingle, std::vector<int32_t>* filled)
{
    // One entry per parameter: what Resize answered for a visited value, the end marker for a
    // skipped or null one.
    if (filled) filled->assign(static_cast<size_t>(std::max(ParamCount(m_pParams), 0)), kParamTypeEndMarker);
    ForEachParam(skipSingle, [&](int32_t i, KParameterData* p) {
        const int32_t type = p->Resize(rows, cols);
        if (filled) (*filled)[static_cast<size_t>(i)] = type;
    });
}

namespace {
// What resetting a value at a point writes, by its type.
template <class Value>
void ResetValue(Value& v, int32_t type, const KSweepIndex& at)
{
    switch (type) {
    case IKParamDef::Real:
    case IKParamDef::RealVector: v.Real(at, kUnsetReal); break;
    case IKParamDef::Complex: v.Cmplx(at, complex(kUnsetReal, kUnsetReal)); break;
    case IKParamDef::Integer:
    case IKParamDef::Enumeration: v.Int(at, kUnsetInt); break;
    case IKParamDef::String:
    case IKParamDef::FileName: v.Text(); break;
    default: break;
    }
}
}  // namespace

void KModelComponent::ResetParamsAt(const KSweepIndex& at, bool skipSingle)
{
    // Plans are used only when they exist, were built in the current write epoch and every value
    // was walked; otherwise each value goes through its full setters.
    if (m_pPlans && m_PlanEpoch == g_WriteEpoch && m_bPlansWalked) {
        // The walk would report nothing and read every type and flag from the plans.
        for (int32_t i = 0; i < m_nPlans; ++i) {
            const KWritePlan& plan = m_pPlans[i];
            if (skipSingle && (plan.flags & kParamFlagSingleValued)) continue;
            struct {
                const KWritePlan& plan;
                void Real(const KSweepIndex& point, double v) { if (!plan.StoreReal(point, v)) plan.value->SetReal(point, v); }
                void Cmplx(const KSweepIndex& point, const complex& v)
                {
                    if (!plan.StoreCmplx(point, v)) plan.value->SetCmplx(point, v);
                }
                void Int(const KSweepIndex& point, int32_t v) { if (!plan.StoreInt(point, v)) plan.value->SetInt(point, v); }
                void Text()
                {
                    // Text goes through the quiet store when the plan allows it, else through
                    // SetText.
                    if (plan.can & KWritePlan::kSetText) plan.value->StoreText("");
                    else plan.value->SetText("");
                }
            } planned{plan};
            ResetValue(planned, plan.type, at);
        }
        return;
    }
    ForEachParam(skipSingle, [&](int32_t, KParameterData* p) {
        struct {
            KParameterData* p;
            void Real(const KSweepIndex& point, double v) { p->SetReal(point, v); }
            void Cmplx(const KSweepIndex& point, const complex& v) { p->SetCmplx(point, v); }
            void Int(const KSweepIndex& point, int32_t v) { p->SetInt(point, v); }
            void Text() { p->SetText(""); }
        } full{p};
        ResetValue(full, TypeOf(p), at);
    });
}

namespace {
// Every point of a rows x cols grid lies inside a layout.
template <class T>
bool Covers(const typename KVarDimDataT<T>::Layout& l, int32_t rows, int32_t cols)
{
    // Limits compare unsigned, so a negative count is never covered.
    return static_cast<uint32_t>(rows) <= l.limit1 && static_cast<uint32_t>(cols) <= l.limit2;
}

using GridRun = KModelComponent::GridRun;

GridRun WholeGrid(int32_t rows, int32_t cols)
{
    // A 3 x 2 grid gives a run of points 0 up to 6 with rows of 2; an empty grid gives an empty
    // run.
    return {cols, 0, rows > 0 && cols > 0 ? static_cast<uint64_t>(rows) * static_cast<uint64_t>(cols) : 0};
}

// Visits the slot of every point of a run in order, until a visit answers true.
template <class T, class Visit>
bool AnySlot(const typename KVarDimDataT<T>::Layout& l, const GridRun& run, Visit visit)
{
    if (run.first >= run.last) return false;
    const auto cols = static_cast<uint64_t>(run.cols);
    // Point q sits at row q / cols and column q % cols. With cols 4, point 9 is row 2, column 1,
    // at start + 2 * stride1 + 1 * stride2.
    auto i = static_cast<uint32_t>(run.first / cols);
    auto j = static_cast<uint32_t>(run.first % cols);
    for (uint64_t q = run.first; q < run.last; ++q) {
        if (visit(l.start[i * l.stride1 + j * l.stride2])) return true;
        if (++j == cols) {
            j = 0;
            ++i;
        }
    }
    return false;
}

template <class T>
void FillSlots(const typename KVarDimDataT<T>::Layout& l, const GridRun& run, const T& value)
{
    // A sweep along the first index alone is one stretch of the storage.
    if (run.cols == 1 && l.stride1 == 1)
        return FillElements(l.start + run.first, static_cast<size_t>(run.last - run.first), value);
    AnySlot<T>(l, run, [&](T& slot) {
        slot = value;
        return false;
    });
}

// Whether the planned setter of a number stores at every point of the grid without falling
// back to the full setter.
bool FillsPlanned(const KWritePlan& plan, bool integer, int32_t rows, int32_t cols)
{
    if (!(plan.can & (integer ? KWritePlan::kSetInt : KWritePlan::kSetReal)) || !Covers<double>(plan.real, rows, cols))
        return false;
    // A real value, or an integer whose change flag is absent or already set, needs nothing more.
    if (!integer || !plan.changed || *plan.changed) return true;
    // The change flag reads every old value as an integer first.
    if (!(plan.can & KWritePlan::kReadsInt)) return false;
    return !AnySlot<double>(plan.real, WholeGrid(rows, cols), [](double old) {
        int32_t ignored = 0;
        // An old value that does not round to an integer refuses the whole grid.
        return !TryRoundToInt(old, ignored);
    });
}

// The planned stores of one number at every point of a run, once FillsPlanned holds: the
// change flag is set as the stores point by point would set it, then every slot is stored.
// A slot met again within the run holds the value already, which changes nothing.
void FillReal(const KWritePlan& plan, const GridRun& run, double v)
{
    // Exact equality: a NaN always counts as a change.
    if (plan.changed && !*plan.changed)
        *plan.changed = AnySlot<double>(plan.real, run, [&](double old) { return !(old == v); });
    FillSlots<double>(plan.real, run, v);
}

void FillInt(const KWritePlan& plan, const GridRun& run, int32_t v)
{
    if (plan.changed && !*plan.changed)
        *plan.changed = AnySlot<double>(plan.real, run, [&](double old) {
            int32_t value = 0;
            // A value that fails to round does not set the flag here; FillsPlanned has refused
            // such grids already.
            return TryRoundToInt(old, value) && value != v;
        });
    FillSlots<double>(plan.real, run, static_cast<double>(v));
}

// Whether resetting a planned value at every point of the grid stores as the planned setters
// would at each point, without falling back to a full setter anywhere.
bool ResetsPlanned(const KWritePlan& plan, int32_t rows, int32_t cols)
{
    switch (plan.type) {
    case IKParamDef::Real:
    case IKParamDef::RealVector: return FillsPlanned(plan, false, rows, cols);
    case IKParamDef::Complex:
        return (plan.can & KWritePlan::kSetCmplx) && Covers<complex>(plan.cmplx, rows, cols);
    case IKParamDef::Integer:
    case IKParamDef::Enumeration: return FillsPlanned(plan, true, rows, cols);
    default: return true;
    }
}

void ResetPlanned(const KWritePlan& plan, int32_t rows, int32_t cols)
{
    const GridRun grid = WholeGrid(rows, cols);
    switch (plan.type) {
    case IKParamDef::Real:
    case IKParamDef::RealVector: FillReal(plan, grid, kUnsetReal); break;
    case IKParamDef::Complex: FillSlots<complex>(plan.cmplx, grid, complex(kUnsetReal, kUnsetReal)); break;
    case IKParamDef::Integer:
    case IKParamDef::Enumeration: FillInt(plan, grid, kUnsetInt); break;
    case IKParamDef::String:
    case IKParamDef::FileName:
        // Storing the empty text again changes nothing.
        if (grid.last > 0) plan.value->StoreText("");
        break;
    default: break;
    }
}
}  // namespace

void KModelComponent::ResetParamsOver(int32_t rows, int32_t cols, bool skipSingle, const std::vector<int32_t>* filled)
{
    // With every value planned, nothing to report and no point outside a container, the
    // reset of each value over the whole grid stores what the reset point by point stores.
    bool planned = m_pPlans && m_PlanEpoch == g_WriteEpoch && m_bPlansWalked;
    for (int32_t k = 0; planned && k < m_nPlans; ++k) {
        const KWritePlan& plan = m_pPlans[k];
        if (skipSingle && (plan.flags & kParamFlagSingleValued)) continue;
        const bool text = plan.type == IKParamDef::String || plan.type == IKParamDef::FileName;
        // One value that cannot be reset by its plan sends the whole reset back to the
        // point-by-point walk; text also needs the quiet text store.
        planned = ResetsPlanned(plan, rows, cols) && (!text || (plan.can & KWritePlan::kSetText));
    }
    if (!planned) {
        for (int32_t i = 0; i < rows; ++i)
            for (int32_t j = 0; j < cols; ++j) ResetParamsAt(KSweepIndex(i, j), skipSingle);
        return;
    }
    for (int32_t k = 0; k < m_nPlans; ++k) {
        const KWritePlan& plan = m_pPlans[k];
        if (skipSingle && (plan.flags & kParamFlagSingleValued)) continue;
        // Numbers that hold their type's unset marker everywhere would be stored again, unchanged.
        const auto i = static_cast<size_t>(k);
        if (filled && i < filled->size() && (*filled)[i] == plan.type && plan.type != kParamTypeEndMarker) continue;
        ResetPlanned(plan, rows, cols);
    }
}

bool KModelComponent::FillsParam(int32_t index, bool integer, int32_t rows, int32_t cols) const
{
    const KWritePlan* plan = PlanAt(index);
    return plan && FillsPlanned(*plan, integer, rows, cols);
}

bool KModelComponent::WritesTextQuietly(int32_t index) const
{
    const KWritePlan* plan = PlanAt(index);
    return plan && (plan->can & KWritePlan::kQuietText);
}

void KModelComponent::FillParam(int32_t index, bool integer, const GridRun& run, double value)
{
    // Indexes the plans directly, so a plan must exist at index, as FillsParam confirms.
    const KWritePlan& plan = m_pPlans[index];
    if (integer) FillInt(plan, run, TruncateToInt32(value));
    else FillReal(plan, run, value);
}

void KModelComponent::PlanParamWrites()
{
    DropParamWritePlans();
    const int32_t n = ParamCount(m_pParams);
    if (n <= 0) return;
    m_pPlans = new KWritePlan[static_cast<size_t>(n)];
    m_nPlans = n;
    m_bPlansWalked = true;
    for (int32_t i = 0; i < n; ++i) {
        KWritePlan& plan = m_pPlans[i];
        if (KParameterData* p = m_pParams->ItemAt(i)) p->PlanWrites(plan);
        // One plan without the walked bit makes the set unusable for resets, but each plan stays
        // available to PlanAt.
        m_bPlansWalked = m_bPlansWalked && (plan.can & KWritePlan::kWalked);
    }
    // The epoch is stamped last; any later change of g_WriteEpoch makes these plans stale.
    m_PlanEpoch = g_WriteEpoch;
}

void KModelComponent::DropParamWritePlans()
{
    delete[] m_pPlans;
    m_pPlans = nullptr;
    m_nPlans = 0;
}

void KModelComponent::ClearChangedAll()
{
    ForEachParam(false, [](int32_t, KParameterData* p) { p->ClearChanged(); });
}

bool KModelComponent::InitModel(IKParameterData* sweep, IKElectModInterface* element)
{
    if (!m_pModel) return true;
    // Without a model the component counts as initialised; with one, only S_OK succeeds.
    return m_pModel->Initialize(sweep, m_pParams, element) == S_OK;
}

// Matrices

KCmplxMtxData& KModelComponent::GetYMatrix(const KSweepIndex* point)
{
    if (!m_pModel) return m_Y;
    complex** rows = nullptr;
    int32_t n = 0;
    // Any answer but S_OK throws.
    if (m_pModel->GetYMatrix(point, &rows, &n) != S_OK) throw std::runtime_error(kKeepErrorText);
    // The scale multiplies the model's own rows in place, 1-based, and only when it differs from
    // 1.
    if (!NearlyEqual(m_Scale, 1.0, kDefaultTolerance))
        for (int32_t r = 1; r <= n; ++r)
            for (int32_t c = 1; c <= n; ++c) rows[r][c] *= m_Scale;
    m_Y.Attach(rows, n, n);
    return m_Y;
}

// Adds a component matrix into the aggregate's node matrix. Ground is skipped; a node outside
// the global matrix, or a component matrix smaller than the node count, is not read or written.
template <class Entry>
void KModelComponent::Stamp(KCmplxMtxData& global, KCmplxMtxData& local, const CheckSite& rowSite,
                            const CheckSite& colSite, Entry entry)
{
    // Only the smaller of the node count and the matrix size is read: a 2-node component with a
    // 3x3 matrix stamps rows and columns 1 and 2.
    const int32_t n = nNodes < local.GetNumbRows() ? nNodes : local.GetNumbRows();
    for (int32_t r = 1; r <= n; ++r) {
        const int32_t yR = m_pNodes[r - 1];
        if (yR == 0) continue;
        if (!Check(yR > 0 && yR <= global.GetNumbRows(), rowSite)) continue;
        for (int32_t c = 1; c <= n; ++c) {
            const int32_t yC = m_pNodes[c - 1];
            if (yC == 0) continue;
            if (!Check(yC > 0 && yC <= global.GetNumbRows(), colSite)) continue;
            // With nodes {3, 0}, local(1,1) adds into global(3,3), and row and column 2 go to
            // ground and are dropped.
            global(yR, yC) += entry(local(r, c));
        }
    }
}

void KModelComponent::StampY(KCmplxMtxData& globalY, const KSweepIndex* point)
{
    Stamp(globalY, GetYMatrix(point), sites::kComponentStampYRow, sites::kComponentStampYCol, Clamp);
}

KCmplxMtxData& KModelComponent::GetNoiseMatrix(const KSweepIndex* point)
{
    if (!m_pModel) return m_Noise;
    complex** rows = nullptr;
    int32_t n = 0;
    if (m_pModel->IsPassive() == S_OK) {
        m_pModel->GetYMatrix(point, &rows, &n);
        m_Noise.Resize(n, n);
        for (int32_t i = 1; i <= n; ++i)
            for (int32_t j = 1; j <= n; ++j) m_Noise(i, j) = m_Scale * 0.5 * (rows[i][j] + conj(rows[j][i]));
    } else if (m_pModel->IsNoiseless() == S_OK) {
        m_Noise.Resize(nNodes, nNodes);
        // A noiseless model gives an nNodes-square zero matrix.
        m_Noise.Fill(ComplexZero);
    } else {
        m_pModel->GetNoiseMatrix(point, &rows, &n);
        if (!NearlyEqual(m_Scale, 1.0, kDefaultTolerance))
            for (int32_t r = 1; r <= n; ++r)
                for (int32_t c = 1; c <= n; ++c) rows[r][c] *= m_Scale;
        m_Noise.Attach(rows, n, n);
    }
    return m_Noise;
}

void KModelComponent::StampNoise(KCmplxMtxData& globalN, const KSweepIndex* point)
{
    Stamp(globalN, GetNoiseMatrix(point), sites::kComponentStampNoiseRow, sites::kComponentStampNoiseCol,
          [](const complex& z) { return z; });
}

bool KModelComponent::NeedsSynthesis(IKSynthesis* synth)
{
    Check(synth != nullptr, sites::kComponentSynth);
    const int32_t n = GetNumbParams();
    // v holds the n values followed by a copy of them, so changes made by the synthesis can be
    // found.
    std::vector<double> v(static_cast<size_t>(2 * (n > 0 ? n : 0)), 0.0);
    const KSweepIndex first(0, 0);
    for (int32_t i = 0; i < n; ++i) {
        KParameterData* p = GetParam(i);
        if (!p) return false;
        const size_t k = static_cast<size_t>(i);
        switch (TypeOf(p)) {
        case IKParamDef::Real:
            // A null value or a failed read stops before any synthesis.
            if (p->GetReal(first, &v[k]) == E_FAIL) return false;
            break;
        case IKParamDef::Integer: {
            int32_t value = 0;
            if (p->GetInt(first, &value) == E_FAIL) return false;
            v[k] = value;
            break;
        }
        // Other kinds enter the synthesis as the unset marker.
        default: v[k] = kUnsetReal; break;
        }
        v[k + static_cast<size_t>(n)] = v[k];
    }
    // The check above reports a null synthesis without stopping; this return stops it.
    if (!synth) return false;
    if (synth->Synthesize(v.data(), n) != S_OK) return false;
    for (int32_t i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        // Only values the synthesis changed are written back, by kind; an enumeration is truncated
        // through SetIntParam.
        if (v[k] == v[k + static_cast<size_t>(n)]) continue;
        KParameterData* p = GetParam(i);
        if (!p) return false;
        const int32_t type = TypeOf(p);
        if (type == IKParamDef::Real)
            SetRealParam(i, v[k]);
        else if (type == IKParamDef::Integer || type == IKParamDef::Enumeration)
            SetIntParam(i, v[k]);
    }
    return true;
}

}  // namespace qvn
