#include "models/kit/model.h"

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

GridInputs KKitModel::InputsAt(const KSweepIndex& at)
{
    GridInputs in;
    if (ReadsOwnRC(m_Descriptor)) {
        in.own.r = GetRealParamStrict(kOwnR, at);
        in.own.c = GetRealParamStrict(kOwnC, at);
    }
    in.dataPath = DataPathOf(m_Descriptor);
    return in;
}

void KKitModel::SetComponentParameters(const KSweepIndex& at)
{
    const GridInputs in = InputsAt(at);
    struct ToMembers {
        const Members& members;
        void Real(size_t m, int32_t index, const KSweepIndex& point, double value)
        {
            members[m].SetRealParam(index, point, value);
        }
        void Integer(size_t m, int32_t index, const KSweepIndex& point, double value)
        {
            members[m].SetIntParam(index, point, value);
        }
        void Text(size_t m, int32_t index, const std::wstring& text) { members[m].SetStringParam(index, text); }
    } writer{m_Members};
    WriteGridPoint(m_Descriptor, at, in, writer);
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
