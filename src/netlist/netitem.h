// The library's own netlist item behind the host's item interface, reference counted.
#pragma once

#include <string>
#include <vector>

#include "foundation/units.h"
#include "netlist/netparam.h"

struct IKParameterData;

namespace qvn {

class KNetlistItemData : public IKNetlistItem {
public:
    enum : int32_t { kMaxNodes = 10000 };

    explicit KNetlistItemData(int32_t type);
    virtual ~KNetlistItemData();
    KNetlistItemData(const KNetlistItemData&) = delete;
    KNetlistItemData& operator=(const KNetlistItemData&) = delete;

    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    ULONG QVN_STDCALL AddRef() override;
    ULONG QVN_STDCALL Release() override;
    HRESULT QVN_STDCALL GetDefinitionName(const char** out) override;
    HRESULT QVN_STDCALL GetId(const char** out) override;
    HRESULT QVN_STDCALL GetDescriptor(int32_t* out) override;
    HRESULT QVN_STDCALL GetNodeCount(int32_t* out) override;
    HRESULT QVN_STDCALL GetNodeNumber(int32_t index, int32_t* out) override;
    HRESULT QVN_STDCALL GetNodeName(int32_t index, const char** out) override;
    HRESULT QVN_STDCALL GetNodeData(int32_t index, int32_t selector, int32_t* out) override;
    HRESULT QVN_STDCALL GetNodeType(int32_t index, int32_t* out) override;
    HRESULT QVN_STDCALL GetParamCount(int32_t* out) override;
    HRESULT QVN_STDCALL GetParam(int32_t index, IKNetlistParam** out) override;
    HRESULT QVN_STDCALL GetChildCount(int32_t* out) override;
    HRESULT QVN_STDCALL GetChild(int32_t index, IKNetlistItem** out) override;
    HRESULT QVN_STDCALL ReservedNoArgs() override;
    HRESULT QVN_STDCALL GetConstantWord(int32_t* out) override;
    HRESULT QVN_STDCALL GetType(int32_t* out) override;
    HRESULT QVN_STDCALL GetItemFlags(int32_t* out) override;
    HRESULT QVN_STDCALL GetItemFlags2(int32_t* out) override;
    HRESULT QVN_STDCALL GetInfoRecord(int32_t* threeWords) override;
    HRESULT QVN_STDCALL GetExtendedUnknown(IUnknown** out) override;

    // A count outside [0, kMaxNodes) is reported; a large one is still applied, a negative one
    // cannot be. A list that cannot be made throws std::bad_alloc.
    void SetNodeCount(int32_t size);
    // Outside the list: reported, and a default node is answered.
    const KNodeVal& GetNode(int32_t index) const;
    void SetNode(int32_t index, const KNodeVal& node);
    void AddNode(const KNodeVal& node) { m_nodes.push_back(node); }
    int32_t AddParam(const char* name, const KVarData& value, bool mark);
    int32_t AddParamObj(const KVarParam& param, bool mark);
    void AddChild(IKNetlistItem* child);
    void ClearChildren();
    void ClearAttached();
    void SetDefinitionName(const char* name) { m_definitionName = name ? name : ""; }
    void SetId(const char* id) { m_id = id ? id : ""; }
    void SetType(int32_t type) { m_type = type; }
    void SetInstanceType() { m_type = IT_Instance; }
    int32_t NodeCount() const { return static_cast<int32_t>(m_nodes.size()); }
    int32_t ParamCount() const { return static_cast<int32_t>(m_params.size()); }
    int32_t ChildCount() const { return static_cast<int32_t>(m_children.size()); }
    std::vector<KVarParam>& Params() { return m_params; }
    const std::string& DefinitionName() const { return m_definitionName; }
    const std::string& Id() const { return m_id; }
    int32_t Type() const { return m_type; }
    ULONG RefCount() const { return m_refCount; }
    void ReserveParams(int32_t count) { m_params.reserve(count > 0 ? static_cast<size_t>(count) : 0); }
    void SetParamName(int32_t index, const char* name);
    void RemoveParam(int32_t index);
    void SetParamValueByName(const char* name, const KVarData& value);
    HRESULT ReplaceChild(int32_t index, IKNetlistItem* child);
    void AddAttached(IKNetlistItem* item, bool alsoChild);
    IKNetlistItem* GetAttached(int32_t index);  // with a reference added; null outside the list
    int32_t GetAttachedCount() const { return static_cast<int32_t>(m_attached.size()); }
    void SetType2() { m_type = IT_Block; }
    void SetType4() { m_type = IT_Subcircuit; }
    void MarkAllParams(bool on);
    int32_t CopyFrom(const KNetlistItemData& source);
    void ClearNodes() { m_nodes.clear(); }
    void ClearParams() { m_params.clear(); }
    void SetItemFlagBits(int32_t bits, bool on) { m_itemFlags = on ? m_itemFlags | bits : m_itemFlags & ~bits; }
    void SetItemFlag2Bits(int32_t bits, bool on) { m_itemFlags2 = on ? m_itemFlags2 | bits : m_itemFlags2 & ~bits; }

    // Expression texts of host parameters. A number text is a leading number followed by
    // nothing or by a blank; a number list splits at "{,}" into number texts.
    static bool IsNumberText(const char* text);
    static bool IsNumberListText(const char* text);
    // Rewrites an expression in the project's current unit of the kind into base units; false
    // when it needs no rewrite.
    static bool ToBaseUnitExpression(UnitType type, std::string& text);
    // The expression text of a host parameter as a text value in out, when it has one that is
    // more than a plain number (or number list) of its parameter type.
    static bool ExpressionValue(KVarData& out, IKParameterData* param, int32_t paramType);

private:
    std::vector<KNodeVal> m_nodes;
    std::vector<KVarParam> m_params;
    std::vector<IKNetlistItem*> m_children;
    std::vector<IKNetlistItem*> m_attached;
    std::string m_id;
    std::string m_definitionName;
    int32_t m_type;
    int32_t m_itemFlags = 0;
    int32_t m_itemFlags2 = 0x200;
    ULONG m_refCount = 1;
};

// An item that also hands out the extended interface of the host item it was copied from;
// it holds a reference on it so that the pointer stays valid as long as the item.
class KNetlistItemEx : public KNetlistItemData {
public:
    explicit KNetlistItemEx(int32_t type) : KNetlistItemData(type) {}
    ~KNetlistItemEx() override;
    HRESULT QVN_STDCALL GetExtendedUnknown(IUnknown** out) override;
    void SetExtended(IUnknown* extended);

private:
    IUnknown* m_pExtended = nullptr;
};

bool HasTypeWord(IKNetlistItem* item);
int32_t GetItemType(IKNetlistItem* item);

}  // namespace qvn
