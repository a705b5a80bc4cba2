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

const std::vector<DiodeValues>& KKitModel::PassInputs::Values(const ModelDescriptor& d)
{
    const auto same = [](double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); };
    if (m_bValues && same(m_ValuesOwn.r, m_In.own.r) && same(m_ValuesOwn.c, m_In.own.c)) return m_Values;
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
// Writes through each member's planned stores at the point, checked once per member; a value
// that they cannot store goes through the member's full setter, after which the member's
// stores are checked again.
template <class MemberAt>
class ToMembers {
public:
    ToMembers(MemberAt member, const KSweepIndex& at) : m_Member(member), m_At(at) {}
    void Real(size_t m, int32_t index, const KSweepIndex& point, double value)
    {
        if (!StoresOf(m).Real(index, value)) RealFully(m, index, point, value);
    }
    void Integer(size_t m, int32_t index, const KSweepIndex& point, double value)
    {
        if (!StoresOf(m).Int(index, value)) IntegerFully(m, index, point, value);
    }
    void Text(size_t m, int32_t index, const std::wstring& text)
    {
        m_Member(m).SetStringParam(index, text);
        m_Current = kNone;
    }
    // A diode's set, index k + 1 from entry k, in order.
    void Diode(size_t m, std::span<const DiodeEntry> entries, const DiodeValues& v, const KSweepIndex& point)
    {
        for (int32_t k = 0; k < v.count; ++k) {
            const auto e = static_cast<size_t>(k);
            if (entries[e].setter == Setter::Integer) Integer(m, k + 1, point, v.values[e]);
            else Real(m, k + 1, point, v.values[e]);
        }
    }

private:
    static constexpr size_t kNone = ~size_t{0};
    const KModelComponent::PointStores& StoresOf(size_t m)
    {
        if (m != m_Current) [[unlikely]]
            Refresh(m);
        return m_Stores;
    }
    [[gnu::noinline]] void Refresh(size_t m)
    {
        m_Stores = m_Member(m).PlannedStoresAt(m_At);
        m_Current = m;
    }
    [[gnu::noinline]] void RealFully(size_t m, int32_t index, const KSweepIndex& point, double value)
    {
        m_Member(m).SetRealParam(index, point, value);
        m_Current = kNone;
    }
    [[gnu::noinline]] void IntegerFully(size_t m, int32_t index, const KSweepIndex& point, double value)
    {
        m_Member(m).SetIntParam(index, point, value);
        m_Current = kNone;
    }

    MemberAt m_Member;
    KSweepIndex m_At;
    size_t m_Current = kNone;
    KModelComponent::PointStores m_Stores;
};
}  // namespace

void KKitModel::SetComponentParameters(const KSweepIndex& at)
{
    ToMembers writer([this](size_t m) -> KModelComponent& { return m_Members[m]; }, at);
    if (!m_Pass.Active()) {
        WriteGridPoint(m_Descriptor, at, InputsAt(at), writer);
        return;
    }
    const GridInputs& in = m_Pass.At(m_Descriptor, OwnAt(at));
    WriteGridPoint(m_Descriptor, at, in, m_Pass.Values(m_Descriptor), writer);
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
