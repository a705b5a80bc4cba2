// The working wrapper with which a transform turns a host item into a new item of the
// library: copies selected by flags, parameters indexed by name, and merging of two items.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/report.h"
#include "netlist/netitem.h"

namespace qvn {

// What AddElement copies from a source item.
enum CopyFlags : int32_t {
    kCopyNames = 0x02,
    kCopyNodes = 0x04,
    kCopyParams = 0x08,
    kCopyChildren = 0x20,
    kUpperTextValues = 0x40,
    kUpperNames = 0x80,
    kLowerNames = 0x100,
    kCopyAll = 0x2E,
};

// A list whose element visits are tallied: each element read or written counts one, and a
// walk from begin() counts the whole length, so that a scan shows in what a change costs.
template <class List>
class VisitCounted {
public:
    using Items = std::remove_reference_t<List>;
    VisitCounted(List items, uint64_t& tally) : m_items(items), m_tally(&tally) {}
    typename Items::reference operator[](size_t i)
    {
        ++*m_tally;
        return m_items[i];
    }
    typename Items::reference at(size_t i)
    {
        ++*m_tally;
        return m_items.at(i);
    }
    typename Items::iterator begin()
    {
        *m_tally += m_items.size();
        return m_items.begin();
    }
    typename Items::iterator end() { return m_items.end(); }
    size_t size() const { return m_items.size(); }
    void push_back(const typename Items::value_type& item)
    {
        ++*m_tally;
        m_items.push_back(item);
    }
    void resize(size_t n) { m_items.resize(n); }
    void clear() { m_items.clear(); }

private:
    List m_items;
    uint64_t* m_tally;
};

class KNetlistItem {
public:
    // A plain item copied from another wrapper's item.
    KNetlistItem(const KNetlistItem& source, int32_t copyFlags);
    // An item that keeps the source's extended interface.
    KNetlistItem(IKNetlistItem* source, int32_t copyFlags);
    explicit KNetlistItem(int32_t type);
    KNetlistItem(int32_t type, const char* definitionName, const char* id, int32_t nodeCount);
    explicit KNetlistItem(KNetlistItemData* item);
    ~KNetlistItem();
    KNetlistItem(const KNetlistItem&) = delete;
    KNetlistItem& operator=(const KNetlistItem&) = delete;

    void AddElement(IKNetlistItem* source, int32_t copyFlags);
    void AddElement(const KNetlistItem& source, int32_t copyFlags) { AddElement(source.Item(), copyFlags); }
    int32_t CopyParams(IKNetlistItem* source, int32_t copyFlags);

    KNetlistItemData* GetNetlistData() const { return m_netlistData; }
    IKNetlistItem* Item() const { return m_netlistData; }
    void Attach(KNetlistItemData* item);
    KNetlistItemData* Detach();
    void Clear();

    int32_t GetItemType() const;
    void SetItemType(int32_t type);
    int32_t GetNodeCount() const;
    int32_t GetParamCount() const;
    KVarParam& GetParamAt(int32_t index);
    KNodeVal GetNode(int32_t index) const;
    void SetNode(int32_t index, const KNodeVal& node);
    void SetNodeCount(int32_t count);
    void AddNode(const KNodeVal& node);
    // The node count and every node of the other wrapper's item.
    void CopyNodesFrom(const KNetlistItem& other);
    void SetDefinitionName(const char* name);
    void SetId(const char* id);
    const char* GetDefinitionName() const;
    const char* GetId() const;

    int32_t FindParamIndex(const char* name);
    // The parameter of that name; when absent, one shared default parameter.
    const KVarParam& GetParamByName(const char* name);
    const KVarData& GetParamValue(const char* name);
    const KVarData& GetParamValue(const std::string& name) { return GetParamValue(name.c_str()); }
    KVarData TakeParam(const char* name);
    int32_t AddParam(const char* name, const KVarData& value);
    int32_t AddParam(const KVarParam& param) { return AddParamObj(param); }
    int32_t AddParamObj(const KVarParam& param);
    void SwapParams(int32_t index1, int32_t index2);
    // Drops every invalid or unset parameter (the last one takes its place, the list
    // shrinks) and indexes the rest; returns how many were dropped.
    int32_t RebuildParamIndex();
    // Indexes the parameters as the list holds them, dropping none: after the list was
    // changed behind the wrapper.
    void IndexParams();
    int32_t RenameParam(const char* oldName, const char* newName);
    void MoveParamTo(const char* name, int32_t index);
    int32_t AddParamCopy(const char* name, const KVarParam& param);
    void SetParamValue(const char* name, const KVarData& value);
    void SetParamValue(int32_t index, const KVarData& value);
    KNetlistItem& GetSubItem(int32_t index);
    KNetlistItem& GetModelBlock();
    int32_t SubItemCount() const { return static_cast<int32_t>(m_subItems.size()); }
    void SetMarkParams(bool on);
    void SetItemFlagBits(int32_t bits, bool on);
    void SetItemFlag2Bits(int32_t bits, bool on);
    void SetItemFlag2Bit100(bool on) { SetItemFlag2Bits(0x100, on); }
    // Bits of the first flag word meant for instances only (checked, then set anyway).
    void SetInstanceFlag10000(bool on);
    void SetInstanceFlag20000(bool on);
    void SetInstanceFlag40000(bool on);
    void SetInstanceFlag80000(bool on);

    // Operations on the name index so far (look-ups, insertions, removals, moves) and the
    // elements of the parameter list and of its entry list visited: what a change costs.
    uint64_t IndexOperations() const { return m_indexOperations; }

private:
    // The entry of one name: the first (lowest) index of a parameter of that name, and the
    // others of the same name, so that removing or moving one never needs a scan.
    struct IndexSlot {
        int32_t index;
        std::set<int32_t> later;
        void Add(int32_t at);
        void Drop(int32_t at);  // only while later is not empty
    };
    using Index = std::map<std::string, IndexSlot>;
    KNetlistItem(IKNetlistItem* source, int32_t copyFlags, std::vector<IKNetlistItem*>* ancestors);
    void AddElementOf(IKNetlistItem* source, int32_t copyFlags, std::vector<IKNetlistItem*>& ancestors);
    void CopyChildren(IKNetlistItem* source, std::vector<IKNetlistItem*>& ancestors);
    void TakeExtended(IKNetlistItem* source);
    int32_t IndexNew(const char* name, int32_t count);
    Index::iterator IndexAt(const std::string& name, int32_t at);
    void MoveIndex(Index::iterator entry, int32_t from, int32_t to);
    void RemoveIndex(Index::iterator entry, int32_t at);
    void RebuildSubItems();
    void SetInstanceFlag(int32_t bit, bool on, const CheckSite& site);
    VisitCounted<std::vector<KVarParam>&> ParamList() { return {m_netlistData->Params(), m_indexOperations}; }

    KNetlistItemData* m_netlistData = nullptr;
    Index m_paramIndex;
    Index::iterator m_lastFound;
    VisitCounted<std::vector<Index::iterator>> m_iterVec{{}, m_indexOperations};
    std::vector<KNetlistItem*> m_subItems;
    std::vector<KNetlistItem*> m_ownedSubItems;
    bool m_markParams = false;
    uint64_t m_indexOperations = 0;  // m_iterVec, made before it, only keeps its address
};

// A new item: first with the parameters of second appended and the definition name of
// second; out receives it with one reference.
HRESULT MergeItems(IKNetlistItem* first, IKNetlistItem* second, IKNetlistItem** out);

}  // namespace qvn
