/*
 * Wraps a reference-counted netlist item data object with a name index over its parameters and
 * wrapper objects for its children. An item is built empty, around existing data, or by copying
 * another item under copy flags, recursing through children with an ancestor list that stops
 * cycles. The index maps each name to the lowest position carrying it plus any later positions,
 * and m_iterVec holds, for each parameter position, that parameter's index entry. Adds, swaps,
 * takes and renames update both together so lookups stay in step with positions, and m_lastFound
 * caches the last lookup, reset whenever entries may move.
 */
#include "netlist/itembuilder.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "foundation/comptr.h"
#include "netlist/item_sites.h"
#include "netlist/vardata.h"

namespace qvn {

namespace {

// An allocation failure yields null instead of an exception, so the constructors must cope with a
// null m_netlistData; the wrapper then acts as empty, with counts of 0 and setters doing nothing.
template <class Item>
Item* NewItem(int32_t type)
{
    try {
        return new Item(type);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// A null C string becomes empty, so names and keys are never built from null.
std::string OwnedText(const char* text) { return text ? text : ""; }

}  // namespace

// A constructor that throws runs no destructor: what it built so far is freed here.
KNetlistItem::KNetlistItem(const KNetlistItem& source, int32_t copyFlags)
    : m_netlistData(NewItem<KNetlistItemData>(0)), m_lastFound(m_paramIndex.end())
{
    // If copying throws, Clear releases the data and any child wrappers made so far before the
    // exception goes on.
    try {
        AddElement(source.Item(), copyFlags);
    } catch (...) {
        Clear();
        throw;
    }
}

KNetlistItem::KNetlistItem(IKNetlistItem* source, int32_t copyFlags) : KNetlistItem(source, copyFlags, nullptr) {}

KNetlistItem::KNetlistItem(IKNetlistItem* source, int32_t copyFlags, std::vector<IKNetlistItem*>* ancestors)
    : m_lastFound(m_paramIndex.end())
{
    // An empty ancestor list stands in when the caller passes none, so a top-level copy starts its
    // cycle check fresh.
    std::vector<IKNetlistItem*> none;
    KNetlistItemEx* item = NewItem<KNetlistItemEx>(0);
    m_netlistData = item;
    try {
        // The extended object is taken only when the extended data was allocated; AddElementOf
        // still runs and reports through its check when it was not.
        if (item) TakeExtended(source);
        AddElementOf(source, copyFlags, ancestors ? *ancestors : none);
    } catch (...) {
        Clear();
        throw;
    }
}

KNetlistItem::KNetlistItem(int32_t type) : m_netlistData(NewItem<KNetlistItemData>(type)), m_lastFound(m_paramIndex.end())
{
}

KNetlistItem::KNetlistItem(int32_t type, const char* definitionName, const char* id, int32_t nodeCount)
    : KNetlistItem(type)
{
    // If allocation failed, the names and node count are skipped and the item stays empty.
    if (!m_netlistData) return;
    m_netlistData->SetDefinitionName(definitionName);
    m_netlistData->SetId(id);
    try {
        m_netlistData->SetNodeCount(nodeCount);
    } catch (...) {
        Clear();
        throw;
    }
}

KNetlistItem::KNetlistItem(KNetlistItemData* item) : m_lastFound(m_paramIndex.end())
{
    // Attach stores the pointer without a reference of its own; this AddRef gives the wrapper the
    // reference that Clear later releases, so the caller keeps its own.
    Attach(item);
    if (m_netlistData) m_netlistData->AddRef();
}

KNetlistItem::~KNetlistItem() { Clear(); }

void KNetlistItem::Clear()
{
    // The index is emptied before the data is released, and m_lastFound is reset to the end of the
    // emptied map. m_subItems only points at wrappers held in m_ownedSubItems, so each is deleted
    // once, from the owned list.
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
    // Attaching the same data again does nothing; other data replaces the current data, which
    // Clear releases with the index and child wrappers.
    if (item == m_netlistData) return;
    if (m_netlistData) Clear();
    m_netlistData = item;
    // Unset or invalid parameters of the new data are dropped and the index is rebuilt before the
    // children are wrapped.
    RebuildParamIndex();
    RebuildSubItems();
}

void KNetlistItem::RebuildSubItems()
{
    if (!m_netlistData) return;
    for (int32_t i = 0; i < m_netlistData->ChildCount(); ++i) {
        IKNetlistItem* raw = nullptr;
        if (FAILED(m_netlistData->GetChild(i, &raw)) || !raw) continue;
        KComPtr<IKNetlistItem> child(raw);
        raw->Release();  // the smart pointer holds the reference for this step
        // Only children of this library's data type get a wrapper, so sub item positions fall
        // behind child positions when some children are of another type: children [own, other,
        // own] give sub items 0 and 1.
        if (auto* own = dynamic_cast<KNetlistItemData*>(raw)) {
            // The unique_ptr frees the wrapper if the first push_back throws; once the wrapper is
            // in the owned list, Clear frees it, so a throw from the second push_back loses
            // nothing.
            std::unique_ptr<KNetlistItem> w(new KNetlistItem(own));
            m_ownedSubItems.push_back(w.get());
            KNetlistItem* kept = w.release();
            m_subItems.push_back(kept);
        }
    }
}

KNetlistItemData* KNetlistItem::Detach()
{
    // Only the pointer is handed over, with its reference; the index and child wrappers stay as
    // they are, and a later Clear no longer releases this data.
    KNetlistItemData* item = m_netlistData;
    m_netlistData = nullptr;
    return item;
}

void KNetlistItem::TakeExtended(IKNetlistItem* source)
{
    if (!source) return;
    IUnknown* extended = nullptr;
    if (SUCCEEDED(source->GetExtendedUnknown(&extended)) && extended) {
        // The cast relies on being called only from the constructor that allocated a
        // KNetlistItemEx; the reference GetExtendedUnknown handed out is dropped right after.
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
        // The item type is copied whatever the flags; names, nodes, parameters and children each
        // need their own flag bit.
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
            // The loop runs to the node count the data now reports, and node kinds other than
            // numbered or named are left as SetNodeCount made them.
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
    // Setting both case flags cancels them: with kUpperNames and kLowerNames together, names are
    // copied as they are.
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
        // Only text values are upper-cased, read from the parameter's first string; other values,
        // or any value without kUpperTextValues, are copied as they are.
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
        // A parameter with an invalid value is refused by AddParamObj and not counted, so the
        // result can be less than the source's count.
        if (AddParamObj(param) > 0) ++added;
    }
    return added;
}

void KNetlistItem::CopyChildren(IKNetlistItem* source, std::vector<IKNetlistItem*>& ancestors)
{
    int32_t count = 0;
    source->GetChildCount(&count);
    // The source stays on the shared ancestor list while its children, and their children in turn,
    // are copied, so a child that appears anywhere up the path is skipped; it is popped when this
    // level ends.
    ancestors.push_back(source);
    for (int32_t i = 0; i < count; ++i) {
        IKNetlistItem* raw = nullptr;
        if (FAILED(source->GetChild(i, &raw)) || !raw) continue;
        KComPtr<IKNetlistItem> child(raw);
        raw->Release();  // the smart pointer holds the reference for this step
        // A child that is one of its own ancestors would be copied for ever.
        if (std::find(ancestors.begin(), ancestors.end(), raw) != ancestors.end()) continue;
        // Children are always deep-copied with every copy flag, whatever flags the parent used.
        std::unique_ptr<KNetlistItem> owned(new KNetlistItem(raw, kCopyAll, &ancestors));
        m_ownedSubItems.push_back(owned.get());
        KNetlistItem* w = owned.release();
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

// at() throws std::out_of_range for an index outside the parameter list.
KVarParam& KNetlistItem::GetParamAt(int32_t index) { return ParamList().at(static_cast<size_t>(index)); }

KNodeVal KNetlistItem::GetNode(int32_t index) const { return m_netlistData ? m_netlistData->GetNode(index) : KNodeVal(); }

void KNetlistItem::SetNode(int32_t index, const KNodeVal& node)
{
    if (m_netlistData) m_netlistData->SetNode(index, node);
}

void KNetlistItem::SetNodeCount(int32_t count)
{
    if (m_netlistData) m_netlistData->SetNodeCount(count);
}

void KNetlistItem::AddNode(const KNodeVal& node)
{
    if (m_netlistData) m_netlistData->AddNode(node);
}

void KNetlistItem::CopyNodesFrom(const KNetlistItem& other)
{
    if (!m_netlistData || !other.m_netlistData || &other == this) return;
    const int32_t count = other.GetNodeCount();
    m_netlistData->SetNodeCount(count);
    for (int32_t i = 0; i < count && i < m_netlistData->NodeCount(); ++i)
        m_netlistData->SetNode(i, other.m_netlistData->GetNode(i));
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
    const char* key = name ? name : "";
    // A repeat lookup of the last found name is answered from the cache without a map search or an
    // operation count; a null name looks up the empty name.
    if (m_lastFound != m_paramIndex.end() && m_lastFound->first == key) return m_lastFound->second.index;
    ++m_indexOperations;
    m_lastFound = m_paramIndex.find(key);
    // The entry's index is the lowest position carrying the name, so duplicates resolve to the
    // first; a miss returns -1 and leaves the cache empty.
    return m_lastFound == m_paramIndex.end() ? -1 : m_lastFound->second.index;
}

const KVarParam& KNetlistItem::GetParamByName(const char* name)
{
    const int32_t index = FindParamIndex(name);
    if (index >= 0 && index < GetParamCount()) return GetParamAt(index);
    static const KVarParam s_Default;  // made on first use: no static constructor at load
    return s_Default;
}

const KVarData& KNetlistItem::GetParamValue(const char* name)
{
    const int32_t index = FindParamIndex(name);
    // A missing name returns the shared invalid value rather than throwing.
    if (index < 0 || index >= GetParamCount()) return InvalidVarData();
    return GetParamAt(index).Value();
}

KVarData KNetlistItem::TakeParam(const char* name)
{
    const int32_t index = FindParamIndex(name);
    if (index < 0) return InvalidVarData();
    auto params = ParamList();
    if (!Check(index < static_cast<int>(params.size()), sites::kBuilderTakeIndex)) return InvalidVarData();
    // The value is copied out before the swap overwrites its place.
    KVarData value = params[static_cast<size_t>(index)].Value();
    const int32_t last = static_cast<int32_t>(params.size()) - 1;
    // The taken parameter is swapped into the last place and the list is cut by one, so order is
    // not kept: taking a from [a, b, c] swaps it to [c, b, a] and leaves [c, b]. After the swap,
    // the last slot of m_iterVec holds a's entry, which is then removed from the index.
    SwapParams(last, index);
    params.resize(static_cast<size_t>(last));
    if (Check(last >= 0 && last < static_cast<int>(m_iterVec.size()), sites::kBuilderTakeLast)) {
        const Index::iterator entry = m_iterVec[static_cast<size_t>(last)];
        m_iterVec.resize(static_cast<size_t>(last));
        RemoveIndex(entry, last);
    }
    // The removed entry may have been the cached one, so the cache is cleared.
    m_lastFound = m_paramIndex.end();
    return value;
}

KNetlistItem::Index::iterator KNetlistItem::IndexAt(const std::string& name, int32_t at)
{
    ++m_indexOperations;
    auto [it, inserted] = m_paramIndex.try_emplace(name, IndexSlot{at, {}});
    if (inserted) return it;
    // Another parameter of the name: the entry keeps the first of them.
    ++m_indexOperations;
    it->second.Add(at);
    return it;
}

void KNetlistItem::IndexSlot::Add(int32_t at)
{
    // The smallest position stays in index and the rest go to later: with index 3, adding 1 gives
    // index 1 and later {3}, and adding 5 then gives later {3, 5}.
    if (at < index) {
        later.insert(index);
        index = at;
    } else {
        later.insert(at);
    }
}

void KNetlistItem::IndexSlot::Drop(int32_t at)
{
    // Dropping the main position promotes the first element of later, so callers drop it only
    // while later is non-empty.
    if (index == at) {
        index = *later.begin();
        later.erase(later.begin());
    } else {
        later.erase(at);
    }
}

void KNetlistItem::MoveIndex(Index::iterator entry, int32_t from, int32_t to)
{
    ++m_indexOperations;
    IndexSlot& slot = entry->second;
    // With a single position the entry is simply repointed; otherwise the old position is dropped
    // and the new one added, so the lowest stays in index.
    if (slot.later.empty()) {
        slot.index = to;
        return;
    }
    slot.Drop(from);
    slot.Add(to);
}

void KNetlistItem::RemoveIndex(Index::iterator entry, int32_t at)
{
    ++m_indexOperations;
    // The name stays while a parameter of it is left.
    if (entry->second.later.empty())
        m_paramIndex.erase(entry);
    else
        entry->second.Drop(at);
}

int32_t KNetlistItem::IndexNew(const char* name, int32_t count)
{
    // count is the parameter count after the data added one, so the new parameter sits at count -
    // 1; its entry is cached and appended to m_iterVec at the matching position.
    const Index::iterator it = IndexAt(OwnedText(name), count - 1);
    m_lastFound = it;
    m_iterVec.push_back(it);
    return count;
}

int32_t KNetlistItem::AddParam(const char* name, const KVarData& value)
{
    if (!m_netlistData || !value.IsValid()) return 0;
    // Missing data or an invalid value adds nothing and returns 0; a null name is stored and
    // indexed as the empty name.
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
    auto params = ParamList();
    const int32_t cParams = static_cast<int32_t>(params.size());
    const bool ok1 = Check(index1 >= 0 && index1 < cParams, sites::kBuilderSwap1);
    const bool ok2 = Check(index2 >= 0 && index2 < cParams, sites::kBuilderSwap2);
    // Either index out of range leaves both the list and the index untouched.
    if (!ok1 || !ok2) return;
    if (index1 != index2) {
        KVarParam temp(params[static_cast<size_t>(index1)]);
        params[static_cast<size_t>(index1)] = params[static_cast<size_t>(index2)];
        params[static_cast<size_t>(index2)] = temp;
    }
    const int32_t cParamIters = static_cast<int32_t>(m_iterVec.size());
    const bool it1 = Check(index1 < cParamIters, sites::kBuilderSwapIter1);
    const bool it2 = Check(index2 < cParamIters, sites::kBuilderSwapIter2);
    if (!it1 || !it2 || index1 == index2) return;
    std::swap(m_iterVec[static_cast<size_t>(index1)], m_iterVec[static_cast<size_t>(index2)]);
    // After the swap, e1 is the entry of the parameter now at index1, which came from index2, and
    // e2 the reverse, so each entry moves from its old position to its new one.
    const Index::iterator e1 = m_iterVec[static_cast<size_t>(index1)], e2 = m_iterVec[static_cast<size_t>(index2)];
    if (e1 == e2) return;  // two of one name: the name still has the same places
    MoveIndex(e1, index2, index1);
    MoveIndex(e2, index1, index2);
}

int32_t KNetlistItem::RebuildParamIndex()
{
    int32_t dropped = 0;
    if (m_netlistData) {
        auto params = ParamList();
        // The last parameter kept so far takes the place of a dropped one (and is looked at
        // there in turn); the list then ends where the kept ones end, so none stays twice.
        size_t kept = params.size();
        // Kept order may change: [a, x, b] with x unset keeps a, copies b into x's slot, rechecks
        // it there and ends as [a, b] with 1 dropped.
        for (size_t i = 0; i < kept;) {
            const KVarParam& p = params[i];
            if (p.HasValidValue() && !p.Value().IsUnset()) {
                ++i;
                continue;
            }
            if (i != --kept) params[i] = params[kept];
            ++dropped;
        }
        params.resize(kept);
    }
    IndexParams();
    return dropped;
}

void KNetlistItem::IndexParams()
{
    m_paramIndex.clear();
    m_lastFound = m_paramIndex.end();
    m_iterVec.clear();
    if (!m_netlistData) return;
    auto params = ParamList();
    // One entry is pushed per position in order, so m_iterVec[i] is the entry for parameter i
    // after a rebuild.
    for (size_t i = 0; i < params.size(); ++i) m_iterVec.push_back(IndexAt(params[i].Name(), static_cast<int32_t>(i)));
}

int32_t KNetlistItem::RenameParam(const char* oldName, const char* newName)
{
    const int32_t index = FindParamIndex(oldName);
    // Returns -1 when the old name is missing or its position has no slot in m_iterVec.
    if (index < 0 || index >= static_cast<int32_t>(m_iterVec.size())) return -1;
    // Only the first parameter of the old name is renamed; the others keep the old entry.
    const std::string name = OwnedText(newName);
    // The old entry loses this position, and is erased if it had no other, before the new name's
    // entry takes the position.
    RemoveIndex(m_iterVec[static_cast<size_t>(index)], index);
    const Index::iterator it = IndexAt(name, index);
    m_iterVec[static_cast<size_t>(index)] = it;
    m_lastFound = it;
    GetParamAt(index).SetName(name.c_str());
    return index;
}

void KNetlistItem::MoveParamTo(const char* name, int32_t index)
{
    const int32_t from = FindParamIndex(name);
    // The named parameter trades places with the one at index, so that one moves to the named
    // one's old position; a missing name does nothing.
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
    // A missing name yields -1, which the index overload ignores.
    SetParamValue(FindParamIndex(name), value);
}

void KNetlistItem::SetParamValue(int32_t index, const KVarData& value)
{
    // An invalid value or an index outside the list is ignored without any report.
    if (value.IsValid() && index >= 0 && index < GetParamCount()) GetParamAt(index).SetValue(value);
}

KNetlistItem& KNetlistItem::GetSubItem(int32_t index)
{
    // Positions count wrapped children only.
    if (index < 0 || index >= SubItemCount()) throw std::runtime_error("cannot find child item");
    return *m_subItems[static_cast<size_t>(index)];
}

KNetlistItem& KNetlistItem::GetModelBlock()
{
    try {
        // The first sub item serves as the model block; a missing one is reported with its own
        // message.
        return GetSubItem(0);
    } catch (const std::exception&) {
        throw std::runtime_error("cannot find model block");
    }
}

void KNetlistItem::SetMarkParams(bool on)
{
    // The flag is kept for parameters added later and applied to every parameter already present.
    m_markParams = on;
    if (m_netlistData) m_netlistData->MarkAllParams(on);
}

void KNetlistItem::SetItemFlagBits(int32_t bits, bool on)
{
    if (m_netlistData) m_netlistData->SetItemFlagBits(bits, on);
}

void KNetlistItem::SetItemFlag2Bits(int32_t bits, bool on)
{
    if (m_netlistData) m_netlistData->SetItemFlag2Bits(bits, on);
}

void KNetlistItem::SetInstanceFlag(int32_t bit, bool on, const CheckSite& site)
{
    if (!m_netlistData) return;
    // The type check only reports; the bit is set either way.
    Check(m_netlistData->Type() == IKNetlistItem::IT_Instance, site);
    m_netlistData->SetItemFlagBits(bit, on);
}

void KNetlistItem::SetInstanceFlag10000(bool on) { SetInstanceFlag(0x10000, on, sites::kBuilderInstanceFlag10000); }
void KNetlistItem::SetInstanceFlag20000(bool on) { SetInstanceFlag(0x20000, on, sites::kBuilderInstanceFlag20000); }
void KNetlistItem::SetInstanceFlag40000(bool on) { SetInstanceFlag(0x40000, on, sites::kBuilderInstanceFlag40000); }
void KNetlistItem::SetInstanceFlag80000(bool on) { SetInstanceFlag(0x80000, on, sites::kBuilderInstanceFlag80000); }

HRESULT MergeItems(IKNetlistItem* first, IKNetlistItem* second, IKNetlistItem** out)
{
    std::unique_ptr<KNetlistItem> merged;
    try {
        // The first item is copied whole; an allocation failure of the wrapper, or below of its
        // data, gives E_OUTOFMEMORY, while other exceptions from the copy pass to the caller.
        merged.reset(new KNetlistItem(first, kCopyAll));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (!merged->Item()) return E_OUTOFMEMORY;
    if (second) {
        // The second item's parameters are appended with no flags, so names and values are copied
        // unchanged, and a name found in both items appears twice, with lookups resolving it to
        // the first item's copy. The second item's definition name then replaces the first's.
        merged->CopyParams(second, 0);
        const char* name = nullptr;
        second->GetDefinitionName(&name);
        merged->SetDefinitionName(name);
    }
    // The wrapper is destroyed on return and releases its reference, so this AddRef leaves the
    // caller owning one reference to the merged data.
    merged->Item()->AddRef();
    *out = merged->Item();
    return S_OK;
}

}  // namespace qvn
