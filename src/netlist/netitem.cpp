/*
 * Implements item data exposed to the host as IKNetlistItem. An item holds an ID, a definition
 * name, a type and two flag words, a node list, parameters, and two lists of referenced items.
 * Reference counting is intrusive, and each entry in the child and attached lists holds one
 * reference, released on replacement, clearing or destruction. Index checks go through Check with
 * a site code, and a failed check yields a default node, S_FALSE, E_FAIL or E_INVALIDARG depending
 * on the getter. Static helpers tell a plain number from an expression and rewrite expressions
 * into base units; KNetlistItemEx adds one held extended object.
 */
#include "netlist/netitem.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/comptr.h"
#include "foundation/convert.h"
#include "netlist/item_sites.h"
#include "qvn/paramdef.h"
#include "qvn/params.h"

namespace qvn {

namespace {
// A function-local static, built on first use, so an out-of-range GetNode can still hand back a
// reference.
const KNodeVal& DefaultNode()
{
    static const KNodeVal s_Node;
    return s_Node;
}
constexpr GUID kIID_Null{};
// The host's unit code of a parameter without a unit.
constexpr int32_t kHostUnitNone = 15;
// Set in a parameter's flag word when its expression is already in base units.
constexpr int32_t kFlagBaseUnits = 0x10;
}  // namespace

KNetlistItemData::KNetlistItemData(int32_t type) : m_type(type) {}

KNetlistItemData::~KNetlistItemData()
{
    ClearChildren();
    ClearAttached();
}

HRESULT KNetlistItemData::QueryInterface(REFIID riid, void** out)
{
    if (!out) return E_POINTER;
    // Only kIID_IUnknown and kIID_Null are answered, both with the IKNetlistItem pointer and a new
    // reference.
    if (riid == kIID_IUnknown || riid == kIID_Null) {
        AddRef();
        *out = static_cast<IKNetlistItem*>(this);
        return S_OK;
    }
    return E_NOINTERFACE;
}

ULONG KNetlistItemData::AddRef() { return ++m_refCount; }

ULONG KNetlistItemData::Release()
{
    // The count is read into a local before delete, so nothing touches the freed object.
    const ULONG left = --m_refCount;
    if (left == 0) delete this;
    return left;
}

HRESULT KNetlistItemData::GetDefinitionName(const char** out)
{
    *out = m_definitionName.c_str();
    return S_OK;
}

HRESULT KNetlistItemData::GetId(const char** out)
{
    *out = m_id.c_str();
    return S_OK;
}

// Bits 16-31 come from m_itemFlags, bits 8-15 from m_itemFlags2 and bits 0-7 from the type. Flags
// 0x00030005, flags2 0x1234 and type 0x107 give 0x00031207, so a type above 255 loses its high
// bits here.
HRESULT KNetlistItemData::GetDescriptor(int32_t* out)
{
    *out = static_cast<int32_t>((static_cast<uint32_t>(m_itemFlags) & 0xFFFF0000u) |
                                (static_cast<uint32_t>(m_itemFlags2) & 0xFF00u) |
                                (static_cast<uint32_t>(m_type) & 0xFFu));
    return S_OK;
}

HRESULT KNetlistItemData::GetNodeCount(int32_t* out)
{
    *out = NodeCount();
    return S_OK;
}

HRESULT KNetlistItemData::GetNodeNumber(int32_t index, int32_t* out)
{
    // out is set to -1 before the kind test, so a bad index or a named node returns S_FALSE with
    // -1.
    const bool valid = Check(index >= 0 && index < NodeCount(), sites::kItemNodeNumber);
    *out = -1;
    if (!valid || m_nodes[index].GetKind() != KNodeVal::kNumbered) return S_FALSE;
    *out = m_nodes[index].GetNumber();
    return S_OK;
}

HRESULT KNetlistItemData::GetNodeName(int32_t index, const char** out)
{
    const bool valid = Check(index >= 0 && index < NodeCount(), sites::kItemNodeName);
    *out = nullptr;
    if (!valid || m_nodes[index].GetKind() != KNodeVal::kNamed) return S_FALSE;
    *out = m_nodes[index].GetName();
    return S_OK;
}

HRESULT KNetlistItemData::GetNodeData(int32_t index, int32_t selector, int32_t* out)
{
    const bool valid = Check(index >= 0 && index < NodeCount(), sites::kItemNodeData);
    // Only selector 1 is served; otherwise *out is left untouched.
    if (!valid || selector != 1) return S_FALSE;
    *out = m_nodes[index].GetData();
    return S_OK;
}

HRESULT KNetlistItemData::GetNodeType(int32_t index, int32_t* out)
{
    // A bad index gives kind 0 and E_INVALIDARG rather than S_FALSE.
    const bool valid = Check(index >= 0 && index < NodeCount(), sites::kItemNodeType);
    *out = valid ? m_nodes[index].GetKind() : 0;
    return valid ? S_OK : E_INVALIDARG;
}

HRESULT KNetlistItemData::GetParamCount(int32_t* out)
{
    *out = ParamCount();
    return S_OK;
}

HRESULT KNetlistItemData::GetParam(int32_t index, IKNetlistParam** out)
{
    // Hands out the address of a vector element without taking a reference. AddParam, AddParamObj
    // and RemoveParam can move the elements and leave that pointer dangling.
    if (index < 0 || index >= ParamCount()) return E_FAIL;
    *out = &m_params[index];
    return S_OK;
}

HRESULT KNetlistItemData::GetChildCount(int32_t* out)
{
    *out = ChildCount();
    return S_OK;
}

HRESULT KNetlistItemData::GetChild(int32_t index, IKNetlistItem** out)
{
    if (index < 0 || index >= ChildCount()) return E_FAIL;
    *out = m_children[index];
    // A null slot, which AddChild accepts, reports E_FAIL; otherwise the caller gets its own
    // reference.
    if (!*out) return E_FAIL;
    (*out)->AddRef();
    return S_OK;
}

HRESULT KNetlistItemData::ReservedNoArgs() { return E_NOTIMPL; }

HRESULT KNetlistItemData::GetConstantWord(int32_t* out)
{
    *out = 1;
    return S_OK;
}

HRESULT KNetlistItemData::GetType(int32_t* out)
{
    *out = m_type;
    return S_OK;
}

HRESULT KNetlistItemData::GetItemFlags(int32_t* out)
{
    *out = m_itemFlags;
    return S_OK;
}

HRESULT KNetlistItemData::GetItemFlags2(int32_t* out)
{
    *out = m_itemFlags2;
    return S_OK;
}

HRESULT KNetlistItemData::GetInfoRecord(int32_t* threeWords)
{
    // The three words are zeroed even though the call reports E_NOTIMPL.
    if (threeWords) threeWords[0] = threeWords[1] = threeWords[2] = 0;
    return E_NOTIMPL;
}

HRESULT KNetlistItemData::GetExtendedUnknown(IUnknown** out)
{
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

void KNetlistItemData::SetNodeCount(int32_t size)
{
    Check(size >= 0 && size < kMaxNodes, sites::kItemNodeCount);
    // Negative sizes leave the list unchanged. The byte count below is formed in 64 bits, so the
    // test itself cannot overflow.
    if (size < 0) return;
    // Beyond a 32-bit address space no build can hold the list: memory exhaustion, and the same
    // answer on every build rather than a process that pages itself to death.
    if (static_cast<uint64_t>(size) * sizeof(KNodeVal) > 0xFFFFFFFFull) throw std::bad_alloc();
    m_nodes.resize(static_cast<size_t>(size));
}

const KNodeVal& KNetlistItemData::GetNode(int32_t index) const
{
    if (!Check(index >= 0 && index < NodeCount(), sites::kItemGetNode)) return DefaultNode();
    return m_nodes[index];
}

void KNetlistItemData::SetNode(int32_t index, const KNodeVal& node)
{
    if (Check(index >= 0 && index < NodeCount(), sites::kItemSetNode)) m_nodes[index] = node;
}

int32_t KNetlistItemData::AddParam(const char* name, const KVarData& value, bool mark)
{
    m_params.emplace_back(name, value);
    // The flags become exactly kMarkFlag, while AddParamObj adds the mark to the flags it copies.
    // Both return the new count, which is the new parameter's index plus one.
    if (mark) m_params.back().SetFlags(KVarParam::kMarkFlag);
    return ParamCount();
}

int32_t KNetlistItemData::AddParamObj(const KVarParam& param, bool mark)
{
    m_params.push_back(param);
    if (mark) m_params.back().SetFlags(m_params.back().Flags() | KVarParam::kMarkFlag);
    return ParamCount();
}

void KNetlistItemData::AddChild(IKNetlistItem* child)
{
    // A null child is stored as well and keeps its slot.
    if (child) child->AddRef();
    m_children.push_back(child);
}

void KNetlistItemData::ClearChildren()
{
    for (IKNetlistItem* c : m_children)
        if (c) c->Release();
    m_children.clear();
}

void KNetlistItemData::ClearAttached()
{
    for (IKNetlistItem* c : m_attached)
        if (c) c->Release();
    m_attached.clear();
}

void KNetlistItemData::SetParamName(int32_t index, const char* name)
{
    if (Check(index >= 0 && index < ParamCount(), sites::kItemParamName)) m_params[index].SetName(name);
}

void KNetlistItemData::RemoveParam(int32_t index)
{
    if (Check(index >= 0 && index < ParamCount(), sites::kItemRemoveParam)) m_params.erase(m_params.begin() + index);
}

// The match is case-sensitive, and only the first matching parameter changes; an unknown or null
// name changes nothing.
void KNetlistItemData::SetParamValueByName(const char* name, const KVarData& value)
{
    for (KVarParam& p : m_params)
        if (name && std::strcmp(p.Name(), name) == 0) {
            p.SetValue(value);
            return;
        }
}

HRESULT KNetlistItemData::ReplaceChild(int32_t index, IKNetlistItem* child)
{
    if (index < 0 || index >= ChildCount()) return E_FAIL;
    // The new child is referenced before the old one is released, so replacing a child with itself
    // never drops its count to zero.
    if (child) child->AddRef();
    IKNetlistItem* old = m_children[index];
    m_children[index] = child;
    if (old) old->Release();
    return S_OK;
}

void KNetlistItemData::AddAttached(IKNetlistItem* item, bool alsoChild)
{
    if (!item) return;
    item->AddRef();
    m_attached.push_back(item);
    // With alsoChild the item is referenced twice, once for each list, and each clear releases its
    // own reference.
    if (alsoChild) AddChild(item);
}

IKNetlistItem* KNetlistItemData::GetAttached(int32_t index)
{
    if (index < 0 || index >= GetAttachedCount()) return nullptr;
    m_attached[index]->AddRef();
    return m_attached[index];
}

void KNetlistItemData::MarkAllParams(bool on)
{
    for (KVarParam& p : m_params)
        p.SetFlags(on ? p.Flags() | KVarParam::kMarkFlag : p.Flags() & ~KVarParam::kMarkFlag);
}

int32_t KNetlistItemData::CopyFrom(const KNetlistItemData& source)
{
    // Copying onto itself changes nothing and returns the current attached count.
    if (&source == this) return GetAttachedCount();
    m_id = source.m_id;
    m_definitionName = source.m_definitionName;
    m_type = source.m_type;
    m_itemFlags = source.m_itemFlags;
    m_itemFlags2 = source.m_itemFlags2;
    m_params = source.m_params;
    m_nodes = source.m_nodes;
    ClearChildren();
    // Children and attached items are shared with the source, each with a fresh reference, after
    // the previous ones are released.
    for (IKNetlistItem* c : source.m_children) AddChild(c);
    ClearAttached();
    for (IKNetlistItem* a : source.m_attached) AddAttached(a, false);
    return source.GetAttachedCount();
}

bool KNetlistItemData::IsNumberText(const char* text)
{
    if (!text || !*text) return false;
    char* end = nullptr;
    std::strtod(text, &end);
    // Something must have been read as a number: a lone blank is no number.
    if (end == text) return false;
    // strtod skips leading blanks, and only the character right after the number is checked. '1.5'
    // and ' 2' pass, '1.5k' fails, and '2 x' passes.
    return *end == '\0' || *end == ' ' || *end == '\t';
}

bool KNetlistItemData::IsNumberListText(const char* text)
{
    if (!text || !*text) return false;
    const std::string list(text);
    for (size_t start = 0; start < list.size();) {
        // Splits at braces and commas and skips empty pieces: '{1,2.5}' passes, '{1,a}' fails and
        // '{}' passes.
        const size_t stop = std::min(list.find_first_of("{,}", start), list.size());
        if (stop > start && !IsNumberText(list.substr(start, stop - start).c_str())) return false;
        start = stop + 1;
    }
    return true;
}

bool KNetlistItemData::ToBaseUnitExpression(UnitType type, std::string& text)
{
    if (type == UT_Scalar) return false;
    const UnitMultiplier mult = GetCurrentUnitMult(type);
    // Celsius adds 273.15 without brackets, so '25' becomes '25+273.15'.
    if (type == UT_Temperature && mult == UMT_DegC) {
        text += "+273.15";
        return true;
    }
    if (type == UT_Temperature && mult == UMT_DegF) {
        text = "(" + text + "-32)*5/9+273.15";
        return true;
    }
    if (type == UT_PowerLog && mult == UMT_dbm) {
        // dBm is shifted by 30, so '10' becomes '10-30'.
        text += "-30";
        return true;
    }
    const double scale = GetUnitScale(type, mult);
    // A scale of exactly 1 leaves the text untouched and returns false. Otherwise %g gives up to
    // six significant digits, so a scale of 0.001 turns '5' into '(5)*0.001'.
    if (scale == 1.0) return false;
    char factor[32];
    std::snprintf(factor, sizeof factor, "%g", scale);
    text = "(" + text + ")*" + factor;
    return true;
}

bool KNetlistItemData::ExpressionValue(KVarData& out, IKParameterData* param, int32_t paramType)
{
    // False means no expression: a null or string-typed parameter, one without the extended
    // interface, empty text, or text that is already a plain number or number list.
    if (!param || paramType == IKParamDef::String) return false;
    KComQIPtr<IKParameterDataEx, kIID_IKParameterDataEx> ex(param);
    if (!ex) return false;
    const wchar_t* wide = nullptr;
    if (FAILED(ex->GetString(&wide)) || !wide || !*wide) return false;
    const KNarrowFromWide narrow(wide);
    const char* raw = narrow;
    if (!raw || !*raw) return false;
    std::string text(raw);
    const bool number = paramType == IKParamDef::Real || paramType == IKParamDef::Integer ||
                        paramType == IKParamDef::Enumeration;
    if (number && IsNumberText(text.c_str())) return false;
    if (paramType == IKParamDef::RealVector && IsNumberListText(text.c_str())) return false;
    // Starts as the no-unit code in case GetUnitType leaves it unwritten.
    int32_t unit = kHostUnitNone;
    param->GetUnitType(&unit);
    const UnitType type = HostUnitToUnitType(unit);
    int32_t flags = 0;
    ex->GetFlags(&flags);
    // Text flagged as already in base units is kept. The conversion's result is not needed, since
    // the text is either rewritten or left as it is.
    if (type != UT_Scalar && !(flags & kFlagBaseUnits)) ToBaseUnitExpression(type, text);
    out = text;
    return true;
}

KNetlistItemEx::~KNetlistItemEx() { SetExtended(nullptr); }

HRESULT KNetlistItemEx::GetExtendedUnknown(IUnknown** out)
{
    // E_FAIL when nothing is held; otherwise the caller gets its own reference.
    if (!out || !m_pExtended) return E_FAIL;
    m_pExtended->AddRef();
    *out = m_pExtended;
    return S_OK;
}

void KNetlistItemEx::SetExtended(IUnknown* extended)
{
    // AddRef before Release keeps a repeated set of the same object from freeing it. Passing null
    // just drops the held object, which the destructor relies on.
    if (extended) extended->AddRef();
    if (m_pExtended) m_pExtended->Release();
    m_pExtended = extended;
}

bool HasTypeWord(IKNetlistItem* item)
{
    int32_t d = 0;
    item->GetDescriptor(&d);
    return (d & IKNetlistItem::kHasTypeWord) != 0;
}

int32_t GetItemType(IKNetlistItem* item)
{
    // With the type-word flag the full type comes from GetType; otherwise only the descriptor's
    // low byte is used, so types above 255 survive only on the first path.
    if (HasTypeWord(item)) {
        int32_t t = 0;
        item->GetType(&t);
        return t;
    }
    int32_t d = 0;
    item->GetDescriptor(&d);
    return d & 0xFF;
}

}  // namespace qvn
