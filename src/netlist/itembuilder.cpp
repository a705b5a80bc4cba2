#include "netlist/itembuilder.h"

#include <algorithm>
#include <stdexcept>

#include "foundation/comptr.h"
#include "netlist/item_sites.h"
#include "netlist/vardata.h"

namespace qvn {

namespace {

template <class Item>
Item* NewItem(int32_t type)
{
    try {
        return new Item(type);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::string OwnedText(const char* text) { return text ? text : ""; }

}  // namespace

KNetlistItem::KNetlistItem(const KNetlistItem& source, int32_t copyFlags)
    : m_netlistData(NewItem<KNetlistItemData>(0)), m_lastFound(m_paramIndex.end())
{
    AddElement(source.Item(), copyFlags);
}

KNetlistItem::KNetlistItem(IKNetlistItem* source, int32_t copyFlags) : m_lastFound(m_paramIndex.end())
{
    std::vector<IKNetlistItem*> ancestors;
    KNetlistItemEx* item = NewItem<KNetlistItemEx>(0);
    m_netlistData = item;
    if (item) TakeExtended(source);
    AddElementOf(source, copyFlags, ancestors);
}

KNetlistItem::KNetlistItem(IKNetlistItem* source, int32_t copyFlags, std::vector<IKNetlistItem*>& ancestors)
    : m_lastFound(m_paramIndex.end())
{
    KNetlistItemEx* item = NewItem<KNetlistItemEx>(0);
    m_netlistData = item;
    if (item) TakeExtended(source);
    AddElementOf(source, copyFlags, ancestors);
}

KNetlistItem::KNetlistItem(int32_t type) : m_netlistData(NewItem<KNetlistItemData>(type)), m_lastFound(m_paramIndex.end())
{
}

KNetlistItem::KNetlistItem(int32_t type, const char* definitionName, const char* id, int32_t nodeCount)
    : KNetlistItem(type)
{
    if (!m_netlistData) return;
    m_netlistData->SetDefinitionName(definitionName);
    m_netlistData->SetId(id);
    m_netlistData->SetNodeCount(nodeCount);
}

KNetlistItem::KNetlistItem(KNetlistItemData* item) : m_lastFound(m_paramIndex.end())
{
    Attach(item);
    if (m_netlistData) m_netlistData->AddRef();
}

KNetlistItem::~KNetlistItem() { Clear(); }

void KNetlistItem::Clear()
{
    m_paramIndex.clear();
    m_iterVec.clear();
    m_lastFound = m_paramIndex.end();
    m_subItems.clear();
    if (m_netlistData) m_netlistData->Release();
    m_netlistData = nullptr;
    for (KNetlistItem* w : m_ownedSubItems) delete w;
    m_ownedSubItems.clear();
}

void KNetlistItem::Attach(KNetlistItemData* item)
{
    if (item == m_netlistData) return;
    if (m_netlistData) Clear();
    m_netlistData = item;
    RebuildParamIndex();
    if (!item) return;
    for (int32_t i = 0; i < item->ChildCount(); ++i) {
        IKNetlistItem* child = nullptr;
        if (FAILED(item->GetChild(i, &child)) || !child) continue;
        if (auto* own = dynamic_cast<KNetlistItemData*>(child)) {
            auto* w = new KNetlistItem(own);
            m_ownedSubItems.push_back(w);
            m_subItems.push_back(w);
        }
        child->Release();
    }
}

KNetlistItemData* KNetlistItem::Detach()
{
    KNetlistItemData* item = m_netlistData;
    m_netlistData = nullptr;
    return item;
}

void KNetlistItem::TakeExtended(IKNetlistItem* source)
{
    if (!source) return;
    IUnknown* extended = nullptr;
    if (SUCCEEDED(source->GetExtendedUnknown(&extended)) && extended) {
        static_cast<KNetlistItemEx*>(m_netlistData)->SetExtended(extended);
        extended->Release();
    }
}

void KNetlistItem::AddElement(IKNetlistItem* source, int32_t copyFlags)
{
    std::vector<IKNetlistItem*> ancestors;
    AddElementOf(source, copyFlags, ancestors);
}

void KNetlistItem::AddElementOf(IKNetlistItem* source, int32_t copyFlags, std::vector<IKNetlistItem*>& ancestors)
{
    if (Check(m_netlistData != nullptr, sites::kBuilderData) && source) {
        m_netlistData->SetType(qvn::GetItemType(source));
        if (copyFlags & kCopyNames) {
            const char* name = nullptr;
            const char* id = nullptr;
            source->GetDefinitionName(&name);
            source->GetId(&id);
            m_netlistData->SetDefinitionName(name);
            m_netlistData->SetId(id);
        }
        if (copyFlags & kCopyNodes) {
            int32_t count = 0;
            source->GetNodeCount(&count);
            m_netlistData->SetNodeCount(count);
            for (int32_t i = 0; i < m_netlistData->NodeCount(); ++i) {
                int32_t kind = 0;
                source->GetNodeType(i, &kind);
                if (kind == KNodeVal::kNumbered) {
                    int32_t number = 0;
                    source->GetNodeNumber(i, &number);
                    m_netlistData->SetNode(i, KNodeVal(number, i));
                } else if (kind == KNodeVal::kNamed) {
                    const char* name = nullptr;
                    source->GetNodeName(i, &name);
                    m_netlistData->SetNode(i, KNodeVal(name));
                }
            }
        }
        if (copyFlags & kCopyParams) CopyParams(source, copyFlags);
        if (copyFlags & kCopyChildren) CopyChildren(source, ancestors);
    }
    m_lastFound = m_paramIndex.end();
}

int32_t KNetlistItem::CopyParams(IKNetlistItem* source, int32_t copyFlags)
{
    if (!m_netlistData || !source) return 0;
    int32_t count = 0, added = 0;
    source->GetParamCount(&count);
    const bool upperNames = (copyFlags & kUpperNames) && !(copyFlags & kLowerNames);
    const bool lowerNames = (copyFlags & kLowerNames) && !(copyFlags & kUpperNames);
    for (int32_t i = 0; i < count; ++i) {
        IKNetlistParam* p = nullptr;
        if (FAILED(source->GetParam(i, &p)) || !p) continue;
        const char* rawName = nullptr;
        p->GetName(&rawName);
        std::string name = OwnedText(rawName);
        if (upperNames) CharUpperA(name.data());
        if (lowerNames) CharLowerA(name.data());
        KVarData value;
        if ((copyFlags & kUpperTextValues) && NetlistParamValueType(p) == KVarData::kText) {
            const char* text = nullptr;
            p->GetString(0, &text);
            std::string upper = OwnedText(text);
            CharUpperA(upper.data());
            value = upper;
        } else {
            value.Assign(p);
        }
        KVarParam param(name.c_str(), value);
        param.SetParamType(NetlistParamType(p));
        param.SetFlags(NetlistParamFlags(p));
        EXTENDEDDATA* extended = nullptr;
        p->GetExtendedData(&extended);
        param.SetExtendedData(extended);
        if (AddParamObj(param) > 0) ++added;
    }
    return added;
}

void KNetlistItem::CopyChildren(IKNetlistItem* source, std::vector<IKNetlistItem*>& ancestors)
{
    int32_t count = 0;
    source->GetChildCount(&count);
    ancestors.push_back(source);
    for (int32_t i = 0; i < count; ++i) {
        IKNetlistItem* raw = nullptr;
        if (FAILED(source->GetChild(i, &raw)) || !raw) continue;
        KComPtr<IKNetlistItem> child(raw);
        raw->Release();  // the smart pointer holds the reference for this step
        // A child that is one of its own ancestors would be copied for ever.
        if (std::find(ancestors.begin(), ancestors.end(), raw) != ancestors.end()) continue;
        auto* w = new KNetlistItem(raw, kCopyAll, ancestors);
        m_ownedSubItems.push_back(w);
        m_netlistData->AddChild(w->Item());
        m_subItems.push_back(w);
    }
    ancestors.pop_back();
}

int32_t KNetlistItem::GetItemType() const { return m_netlistData ? m_netlistData->Type() : 0; }
void KNetlistItem::SetItemType(int32_t type)
{
    if (m_netlistData) m_netlistData->SetType(type);
}

int32_t KNetlistItem::GetNodeCount() const
{
    int32_t n = 0;
    if (m_netlistData) m_netlistData->GetNodeCount(&n);
    return n;
}

int32_t KNetlistItem::GetParamCount() const
{
    int32_t n = 0;
    if (m_netlistData) m_netlistData->GetParamCount(&n);
    return n;
}

KVarParam& KNetlistItem::GetParamAt(int32_t index) { return m_netlistData->Params().at(static_cast<size_t>(index)); }

KNodeVal KNetlistItem::GetNode(int32_t index) const { return m_netlistData ? m_netlistData->GetNode(index) : KNodeVal(); }

void KNetlistItem::SetNode(int32_t index, const KNodeVal& node)
{
    if (m_netlistData) m_netlistData->SetNode(index, node);
}

void KNetlistItem::SetNodeCount(int32_t count)
{
    if (m_netlistData) m_netlistData->SetNodeCount(count);
}

void KNetlistItem::SetDefinitionName(const char* name)
{
    if (m_netlistData) m_netlistData->SetDefinitionName(name);
}

void KNetlistItem::SetId(const char* id)
{
    if (m_netlistData) m_netlistData->SetId(id);
}

const char* KNetlistItem::GetDefinitionName() const
{
    const char* name = nullptr;
    if (m_netlistData) m_netlistData->GetDefinitionName(&name);
    return name;
}

const char* KNetlistItem::GetId() const
{
    const char* id = nullptr;
    if (m_netlistData) m_netlistData->GetId(&id);
    return id;
}

int32_t KNetlistItem::FindParamIndex(const char* name)
{
    const std::string key = OwnedText(name);
    if (m_lastFound != m_paramIndex.end() && m_lastFound->first == key) return m_lastFound->second;
    m_lastFound = m_paramIndex.find(key);
    return m_lastFound == m_paramIndex.end() ? -1 : m_lastFound->second;
}

const KVarData& KNetlistItem::GetParamValue(const char* name)
{
    const int32_t index = FindParamIndex(name);
    if (index < 0 || index >= GetParamCount()) return InvalidVarData();
    return GetParamAt(index).Value();
}

KVarData KNetlistItem::TakeParam(const char* name)
{
    const int32_t index = FindParamIndex(name);
    if (index < 0) return InvalidVarData();
    std::vector<KVarParam>& params = m_netlistData->Params();
    if (!Check(index < static_cast<int>(params.size()), sites::kBuilderTakeIndex)) return InvalidVarData();
    KVarData value = params[static_cast<size_t>(index)].Value();
    const int32_t last = static_cast<int32_t>(params.size()) - 1;
    SwapParams(last, index);
    params.resize(static_cast<size_t>(last));
    if (Check(last >= 0 && last < static_cast<int>(m_iterVec.size()), sites::kBuilderTakeLast)) {
        const Index::iterator entry = m_iterVec[static_cast<size_t>(last)];
        m_iterVec.resize(static_cast<size_t>(last));
        // A name shared by several parameters keeps its entry while one of them is left.
        if (std::find(m_iterVec.begin(), m_iterVec.end(), entry) == m_iterVec.end())
            m_paramIndex.erase(entry);
        else
            Reindex();
    }
    m_lastFound = m_paramIndex.end();
    return value;
}

int32_t KNetlistItem::IndexNew(const char* name, int32_t count)
{
    auto [it, inserted] = m_paramIndex.emplace(OwnedText(name), count - 1);
    m_lastFound = it;
    m_iterVec.push_back(it);
    return count;
}

int32_t KNetlistItem::AddParam(const char* name, const KVarData& value)
{
    if (!m_netlistData || !value.IsValid()) return 0;
    return IndexNew(name, m_netlistData->AddParam(name ? name : "", value, m_markParams));
}

int32_t KNetlistItem::AddParamObj(const KVarParam& param)
{
    if (!m_netlistData || !param.HasValidValue()) return 0;
    const char* name = nullptr;
    const_cast<KVarParam&>(param).GetName(&name);
    const std::string key = OwnedText(name);
    return IndexNew(key.c_str(), m_netlistData->AddParamObj(param, m_markParams));
}

void KNetlistItem::SwapParams(int32_t index1, int32_t index2)
{
    if (!m_netlistData) return;
    std::vector<KVarParam>& params = m_netlistData->Params();
    const int32_t cParams = static_cast<int32_t>(params.size());
    const bool ok1 = Check(index1 >= 0 && index1 < cParams, sites::kBuilderSwap1);
    const bool ok2 = Check(index2 >= 0 && index2 < cParams, sites::kBuilderSwap2);
    if (!ok1 || !ok2) return;
    if (index1 != index2) {
        KVarParam temp(params[static_cast<size_t>(index1)]);
        params[static_cast<size_t>(index1)] = params[static_cast<size_t>(index2)];
        params[static_cast<size_t>(index2)] = temp;
    }
    const int32_t cParamIters = static_cast<int32_t>(m_iterVec.size());
    const bool it1 = Check(index1 < cParamIters, sites::kBuilderSwapIter1);
    const bool it2 = Check(index2 < cParamIters, sites::kBuilderSwapIter2);
    if (!it1 || !it2) return;
    std::swap(m_iterVec[static_cast<size_t>(index1)], m_iterVec[static_cast<size_t>(index2)]);
    // An entry shared by parameters of one name keeps the first of them.
    Index::iterator e1 = m_iterVec[static_cast<size_t>(index1)], e2 = m_iterVec[static_cast<size_t>(index2)];
    e2->second = index2;
    e1->second = index1;
    if (e1 == e2) Reindex();  // one name: its entry keeps the first of its parameters
}

int32_t KNetlistItem::RebuildParamIndex()
{
    m_paramIndex.clear();
    m_lastFound = m_paramIndex.end();
    m_iterVec.clear();
    if (!m_netlistData) return 0;
    std::vector<KVarParam>& params = m_netlistData->Params();
    int32_t last = static_cast<int32_t>(params.size()) - 1, overwritten = 0;
    for (int32_t i = 0; i <= last;) {
        KVarParam& p = params[static_cast<size_t>(i)];
        if (p.HasValidValue() && !p.Value().IsUnset()) {
            auto [it, inserted] = m_paramIndex.emplace(p.Name(), i);
            m_iterVec.push_back(it);
            ++i;
        } else {
            p = params[static_cast<size_t>(last)];
            --last;
            ++overwritten;
        }
    }
    return overwritten;
}

void KNetlistItem::Reindex()
{
    m_paramIndex.clear();
    m_iterVec.clear();
    m_lastFound = m_paramIndex.end();
    if (!m_netlistData) return;
    const std::vector<KVarParam>& params = m_netlistData->Params();
    for (size_t i = 0; i < params.size(); ++i)
        m_iterVec.push_back(m_paramIndex.emplace(params[i].Name(), static_cast<int32_t>(i)).first);
}

int32_t KNetlistItem::RenameParam(const char* oldName, const char* newName)
{
    const int32_t index = FindParamIndex(oldName);
    if (index < 0) return -1;
    const Index::iterator old = m_lastFound;
    m_paramIndex.erase(old);
    auto [it, inserted] = m_paramIndex.emplace(OwnedText(newName), index);
    for (auto& e : m_iterVec)
        if (e == old) e = it;
    m_lastFound = it;
    GetParamAt(index).SetName(newName);
    return index;
}

void KNetlistItem::MoveParamTo(const char* name, int32_t index)
{
    const int32_t from = FindParamIndex(name);
    if (from >= 0) SwapParams(from, index);
}

int32_t KNetlistItem::AddParamCopy(const char* name, const KVarParam& param)
{
    KVarParam copy(param);
    copy.SetName(name);
    return AddParamObj(copy);
}

void KNetlistItem::SetParamValue(const char* name, const KVarData& value)
{
    SetParamValue(FindParamIndex(name), value);
}

void KNetlistItem::SetParamValue(int32_t index, const KVarData& value)
{
    if (value.IsValid() && index >= 0 && index < GetParamCount()) GetParamAt(index).SetValue(value);
}

KNetlistItem& KNetlistItem::GetSubItem(int32_t index)
{
    if (index < 0 || index >= SubItemCount()) throw std::runtime_error("cannot find child item");
    return *m_subItems[static_cast<size_t>(index)];
}

KNetlistItem& KNetlistItem::GetModelBlock()
{
    try {
        return GetSubItem(0);
    } catch (const std::exception&) {
        throw std::runtime_error("cannot find model block");
    }
}

void KNetlistItem::SetMarkParams(bool on)
{
    m_markParams = on;
    if (m_netlistData) m_netlistData->MarkAllParams(on);
}

HRESULT MergeItems(IKNetlistItem* first, IKNetlistItem* second, IKNetlistItem** out)
{
    KNetlistItem* merged = nullptr;
    try {
        merged = new KNetlistItem(first, kCopyAll);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (!merged->Item()) {
        delete merged;
        return E_OUTOFMEMORY;
    }
    if (second) {
        merged->CopyParams(second, 0);
        const char* name = nullptr;
        second->GetDefinitionName(&name);
        merged->SetDefinitionName(name);
    }
    merged->Item()->AddRef();
    *out = merged->Item();
    delete merged;
    return S_OK;
}

}  // namespace qvn
