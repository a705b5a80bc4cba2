#include "models/kit/model.h"

#include <bit>
#include <memory>

#include "framework/nlcomponent.h"
#include "models/kit/datapath.h"

namespace qvn::kit {

KDiodeUseValues::KDiodeUseValues(std::span<const DiodeUse> uses, const OwnRC& own)
{
    if (uses.size() > kInline) m_More.reserve(uses.size() - kInline);
    for (size_t i = 0; i < uses.size(); ++i) {
        if (i < kInline) m_Inline[i] = EvaluateDiodeUse(uses[i], own);
        else m_More.push_back(EvaluateDiodeUse(uses[i], own));
    }
}

std::wstring WidenedDataPath(const std::string& file)
{
    std::wstring wide(file.size(), L'\0');
    for (size_t i = 0; i < file.size(); ++i) wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(file[i]));
    return wide;
}

std::wstring DataPathOf(const ModelDescriptor& d)
{
    if (!d.dataPath) return std::wstring();
    if (d.pathRule == DataPathRule::LibraryRelative) return BuildModelDataPath(d.dataPath);
    return WidenedDataPath(d.dataPath);
}

namespace {

// Makes one member; it links itself at the front of the aggregate's list.
std::unique_ptr<KModelComponent> MakeMember(const MemberSpec& m, KModelComponent** listHead)
{
    const auto& n = m.nodes;
    switch (m.kind) {
    case MemberKind::Diode:
    case MemberKind::Block:
        return std::make_unique<KNLAgModelComponent>(m.name, listHead, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]);
    case MemberKind::Subckt:
    case MemberKind::NportF:
        if (m.nodeArray.empty())
            return std::make_unique<KModelComponent>(m.name, listHead, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7],
                                                     false);
        return std::make_unique<KModelComponent>(m.name, listHead, m.nodeArray.data(),
                                                 static_cast<int32_t>(m.nodeArray.size()), false);
    }
    return nullptr;
}

}  // namespace

KKitModel::KKitModel(const ModelDescriptor& descriptor)
    : KNLAgregateModelEx1(descriptor.record.numbNodes, descriptor.nodes, 0), m_Descriptor(descriptor)
{
    // Reserved first, so that adding a member that has linked itself cannot fail.
    m_Members.Reserve(descriptor.members.size());
    for (const MemberSpec& m : descriptor.members) m_Members.Add(MakeMember(m, &m_pComponents));
}

KKitModel::~KKitModel() { m_Members.Clear(); }

OwnRC KKitModel::OwnAt(const KSweepIndex& at)
{
    OwnRC own;
    if (ReadsOwnRC(m_Descriptor)) {
        own.r = GetRealParamStrict(kOwnR, at);
        own.c = GetRealParamStrict(kOwnC, at);
    }
    return own;
}

GridInputs KKitModel::InputsAt(const KSweepIndex& at)
{
    GridInputs in;
    in.own = OwnAt(at);
    in.dataPath = DataPathOf(m_Descriptor);
    return in;
}

void KKitModel::PassInputs::Begin()
{
    m_bActive = true;
    m_bPath = false;
    m_bValues = false;
}

void KKitModel::PassInputs::End()
{
    m_bActive = false;
    m_In = GridInputs{};
    std::vector<DiodeValues>().swap(m_Values);
}

const GridInputs& KKitModel::PassInputs::At(const ModelDescriptor& d, const OwnRC& own)
{
    m_In.own = own;
    // The library does not move while it is loaded: its data path stays the same over a pass.
    if (!m_bPath) {
        m_In.dataPath = DataPathOf(d);
        m_bPath = true;
    }
    return m_In;
}

namespace {
// The same inputs give the same doubles to the last bit.
bool SameBits(const OwnRC& a, const OwnRC& b)
{
    return std::bit_cast<uint64_t>(a.r) == std::bit_cast<uint64_t>(b.r) &&
           std::bit_cast<uint64_t>(a.c) == std::bit_cast<uint64_t>(b.c);
}
}  // namespace

const std::vector<DiodeValues>& KKitModel::PassInputs::Values(const ModelDescriptor& d)
{
    if (m_bValues && SameBits(m_ValuesOwn, m_In.own)) return m_Values;
    m_Values.resize(d.diodeUses.size());
    for (size_t i = 0; i < d.diodeUses.size(); ++i) m_Values[i] = EvaluateDiodeUse(d.diodeUses[i], m_In.own);
    m_ValuesOwn = m_In.own;
    m_bValues = true;
    return m_Values;
}

void KKitModel::Prepare(int32_t unused)
{
    m_Pass.Begin();
    try {
        KNLAgregateModelEx1::Prepare(unused);
    } catch (...) {
        m_Pass.End();
        throw;
    }
    m_Pass.End();
}

namespace {
// Writes each value at one grid point through the member's setters.
template <class MemberAt>
struct ToMembers {
    MemberAt member;
    void Real(size_t m, int32_t index, const KSweepIndex& at, double value)
    {
        member(m).SetRealParam(index, at, value);
    }
    void Integer(size_t m, int32_t index, const KSweepIndex& at, double value)
    {
        member(m).SetIntParam(index, at, value);
    }
    void Text(size_t m, int32_t index, const std::wstring& text) { member(m).SetStringParam(index, text); }
};

// Whether every write of a grid point can be filled over the whole grid through the plans.
template <class MemberAt>
struct FillsEveryWrite {
    MemberAt member;
    int32_t rows, cols;
    bool all = true;
    void Real(size_t m, int32_t index, const KSweepIndex&, double)
    {
        all = all && member(m).FillsParam(index, false, rows, cols);
    }
    void Integer(size_t m, int32_t index, const KSweepIndex&, double)
    {
        all = all && member(m).FillsParam(index, true, rows, cols);
    }
    void Text(size_t m, int32_t index, const std::wstring&) { all = all && member(m).WritesTextQuietly(index); }
};

// Writes each value at every point of a run. Writing the same text again changes nothing,
// so it is written once.
template <class MemberAt>
struct FillMembers {
    MemberAt member;
    KModelComponent::GridRun run;
    void Real(size_t m, int32_t index, const KSweepIndex&, double value)
    {
        member(m).FillParam(index, false, run, value);
    }
    void Integer(size_t m, int32_t index, const KSweepIndex&, double value)
    {
        member(m).FillParam(index, true, run, value);
    }
    void Text(size_t m, int32_t index, const std::wstring& text) { member(m).SetStringParam(index, text); }
};

KSweepIndex PointOf(uint64_t q, int32_t cols)
{
    const auto n = static_cast<uint64_t>(cols);
    return KSweepIndex(static_cast<int32_t>(q / n), static_cast<int32_t>(q % n));
}

}  // namespace

KModelComponent& KKitModel::Member(size_t m) const { return m_Members[m]; }

void KKitModel::SetComponentParameters(const KSweepIndex& at)
{
    ToMembers writer{[this](size_t m) -> KModelComponent& { return Member(m); }};
    if (!m_Pass.Active()) {
        WriteGridPoint(m_Descriptor, at, InputsAt(at), writer);
        return;
    }
    const GridInputs& in = m_Pass.At(m_Descriptor, OwnAt(at));
    WriteGridPoint(m_Descriptor, at, in, m_Pass.Values(m_Descriptor), writer);
}

// Every value a grid point is written depends on the point's own "R" and "C" alone. So the
// points are taken in runs that read the same "R" and "C" to the last bit, and each value is
// filled over a run at once, as writing it point by point would store it. Nothing of this is
// seen outside: the host's reads of "R" and "C" come in the same order, and the points before
// a read that throws are written, as they would be.
void KKitModel::SetGridParameters(int32_t rows, int32_t cols)
{
    const auto member = [this](size_t m) -> KModelComponent& { return Member(m); };
    const uint32_t epoch = g_WriteEpoch.load(std::memory_order_relaxed);
    FillsEveryWrite check{member, rows, cols};
    WriteGridPoint(m_Descriptor, KSweepIndex(0, 0), GridInputs{}, KDiodeUseValues(m_Descriptor.diodeUses), check);
    if (!check.all) return KNLAgregateModelEx1::SetGridParameters(rows, cols);

    // Writes the points first up to last, whose own "R" and "C" are own.
    const auto fill = [&](uint64_t first, uint64_t last, const OwnRC& own) {
        if (first >= last) return;
        const GridInputs& in = m_Pass.At(m_Descriptor, own);
        const std::vector<DiodeValues>& values = m_Pass.Values(m_Descriptor);
        if (g_WriteEpoch.load(std::memory_order_relaxed) == epoch) {
            FillMembers writer{member, {cols, first, last}};
            WriteGridPoint(m_Descriptor, PointOf(first, cols), in, values, writer);
            return;
        }
        // Something may have moved what the plans stand for since they were checked.
        ToMembers writer{member};
        for (uint64_t q = first; q < last; ++q) WriteGridPoint(m_Descriptor, PointOf(q, cols), in, values, writer);
    };
    const uint64_t points = rows > 0 && cols > 0 ? static_cast<uint64_t>(rows) * static_cast<uint64_t>(cols) : 0;
    uint64_t first = 0;
    OwnRC runOwn;
    for (uint64_t q = 0; q < points; ++q) {
        OwnRC own;
        try {
            own = OwnAt(PointOf(q, cols));
            if (q == 0) {
                // What the first point works out after its reads, as point by point.
                m_Pass.At(m_Descriptor, own);
                m_Pass.Values(m_Descriptor);
            }
        } catch (...) {
            fill(first, q, runOwn);
            throw;
        }
        if (q > first && !SameBits(own, runOwn)) {
            fill(first, q, runOwn);
            first = q;
        }
        runOwn = own;
    }
    fill(first, points, runOwn);
}

KKitTables::ParamDefArray::ParamDefArray(std::span<const ParamDefSpec> specs)
    : data(std::allocator<KParamDef>().allocate(specs.size())), capacity(specs.size())
{
    for (const ParamDefSpec& s : specs) {
        std::construct_at(data + count, s.name, s.type, s.unitType, s.flags, s.defaultText, s.description, s.enumCount,
                          s.enumNames);
        ++count;
    }
}

KKitTables::ParamDefArray::~ParamDefArray()
{
    while (count > 0) std::destroy_at(data + --count);
    std::allocator<KParamDef>().deallocate(data, capacity);
}

KKitTables::KKitTables(const ModelDescriptor& d)
    : m_ParamDefs(d.paramDefs), m_OpPoints(std::make_unique<KOpPntRegister[]>(d.subElements.size() + 1))
{
    // Each names a sub-element and owns no copy; the last entry stays the null end entry.
    for (size_t i = 0; i < d.subElements.size(); ++i)
        m_OpPoints[i] = KOpPntRegister(d.subElements[i], kSubElementValue, kSubElementFlags);
}

}  // namespace qvn::kit
