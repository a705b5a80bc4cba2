#include "netitems.h"

#include <algorithm>
#include <cstring>

namespace standin {

HostNetlistItem::HostNetlistItem(std::string definition, std::string id, int32_t type, bool typeWord)
    : m_definition(std::move(definition)), m_id(std::move(id)), m_type(type), m_typeWord(typeWord)
{
}

HostNetlistItem::~HostNetlistItem()
{
    // Releases the references that Child and Extended took.
    DropChildren();
    if (m_extended) m_extended->Release();
}

HostNetlistItem& HostNetlistItem::Node(int32_t number)
{
    m_nodes.push_back({number, "", false});
    return *this;
}

HostNetlistItem& HostNetlistItem::NamedNode(const std::string& name)
{
    m_nodes.push_back({0, name, true});
    return *this;
}

HostNetlistItem& HostNetlistItem::Param(const std::string& name, const KVarData& value)
{
    // Both kinds of parameter are listed together in m_params, in the order they were added, so
    // GetParam indexes across both.
    m_params.push_back(&m_values.emplace_back(name.c_str(), value));
    return *this;
}

HostNetlistItem& HostNetlistItem::RawParam(const std::string& name, uint32_t typeWord, std::vector<double> values)
{
    m_params.push_back(&m_raw.emplace_back(name, typeWord, std::move(values)));
    return *this;
}

HostNetlistItem& HostNetlistItem::ClaimNodes(int32_t count)
{
    // A count of zero or more replaces the recorded count in GetNodeCount. Indexes past the
    // recorded nodes but below it read as numbered node 0 of type 1.
    m_claimedNodes = count;
    return *this;
}

HostNetlistItem& HostNetlistItem::Child(HostNetlistItem* child)
{
    // The item holds one reference per child, and DropChildren gives them back.
    child->AddRef();
    m_children.push_back(child);
    return *this;
}

void HostNetlistItem::DropChildren()
{
    for (IKNetlistItem* c : m_children) c->Release();
    m_children.clear();
}

HostNetlistItem& HostNetlistItem::Extended(IUnknown* extended)
{
    // The new object gains its reference before the old one is released, so setting the same
    // object again cannot drop its last reference in between.
    if (extended) extended->AddRef();
    if (m_extended) m_extended->Release();
    m_extended = extended;
    return *this;
}

HRESULT HostNetlistItem::QueryInterface(REFIID riid, void** out)
{
    // Only IUnknown is answered, and success adds a reference for the caller.
    if (riid != qvn::kIID_IUnknown) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IKNetlistItem*>(this);
    return S_OK;
}

ULONG HostNetlistItem::Release()
{
    // The count is kept in a local because the member is gone after delete.
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
}

HRESULT HostNetlistItem::GetDefinitionName(const char** out)
{
    *out = m_definition.c_str();
    return S_OK;
}

HRESULT HostNetlistItem::GetId(const char** out)
{
    *out = m_id.c_str();
    return S_OK;
}

HRESULT HostNetlistItem::GetDescriptor(int32_t* out)
{
    *out = (m_typeWord ? kHasTypeWord : 0) | (m_type & 0xFF);
    return S_OK;
}

HRESULT HostNetlistItem::GetNodeCount(int32_t* out)
{
    *out = m_claimedNodes >= 0 ? m_claimedNodes : static_cast<int32_t>(m_nodes.size());
    return S_OK;
}

HRESULT HostNetlistItem::GetNodeNumber(int32_t index, int32_t* out)
{
    *out = -1;
    // The output starts at -1 for the failure paths. Claimed nodes past the recorded ones read as
    // node 0.
    if (index >= static_cast<int32_t>(m_nodes.size()) && index < m_claimedNodes) {
        *out = 0;
        return S_OK;
    }
    // A named node has no number: it answers S_FALSE with -1, and its name comes from GetNodeName.
    if (index < 0 || index >= static_cast<int32_t>(m_nodes.size()) || m_nodes[index].named) return S_FALSE;
    *out = m_nodes[index].number;
    return S_OK;
}

HRESULT HostNetlistItem::GetNodeName(int32_t index, const char** out)
{
    *out = nullptr;
    if (index < 0 || index >= static_cast<int32_t>(m_nodes.size()) || !m_nodes[index].named) return S_FALSE;
    *out = m_nodes[index].name.c_str();
    return S_OK;
}

HRESULT HostNetlistItem::GetNodeData(int32_t index, int32_t selector, int32_t* out)
{
    // Only selector 1 is answered, and it gives back the index itself.
    if (index < 0 || index >= static_cast<int32_t>(m_nodes.size()) || selector != 1) return S_FALSE;
    *out = index;
    return S_OK;
}

HRESULT HostNetlistItem::GetNodeType(int32_t index, int32_t* out)
{
    if (index >= static_cast<int32_t>(m_nodes.size()) && index < m_claimedNodes) {
        *out = 1;
        return S_OK;
    }
    if (index < 0 || index >= static_cast<int32_t>(m_nodes.size())) return E_INVALIDARG;
    *out = m_nodes[index].named ? 2 : 1;
    return S_OK;
}

HRESULT HostNetlistItem::GetParamCount(int32_t* out)
{
    *out = static_cast<int32_t>(m_params.size());
    return S_OK;
}

HRESULT HostNetlistItem::GetParam(int32_t index, IKNetlistParam** out)
{
    // No reference is taken here, unlike GetChild, and the parameter stays owned by the item.
    if (index < 0 || index >= static_cast<int32_t>(m_params.size())) return E_FAIL;
    *out = m_params[index];
    return S_OK;
}

HRESULT HostNetlistItem::GetChildCount(int32_t* out)
{
    *out = static_cast<int32_t>(m_children.size());
    return S_OK;
}

HRESULT HostNetlistItem::GetChild(int32_t index, IKNetlistItem** out)
{
    if (index < 0 || index >= static_cast<int32_t>(m_children.size())) return E_FAIL;
    *out = m_children[index];
    (*out)->AddRef();
    return S_OK;
}

HRESULT HostNetlistItem::GetConstantWord(int32_t* out)
{
    *out = 1;
    return S_OK;
}

HRESULT HostNetlistItem::GetType(int32_t* out)
{
    *out = m_type;
    return S_OK;
}

HRESULT HostNetlistItem::GetItemFlags(int32_t* out)
{
    *out = 0;
    return S_OK;
}

HRESULT HostNetlistItem::GetItemFlags2(int32_t* out)
{
    *out = m_typeWord ? kHasTypeWord : 0;
    return S_OK;
}

HRESULT HostNetlistItem::GetInfoRecord(int32_t* threeWords)
{
    // The three words are zeroed even though the call reports E_NOTIMPL.
    if (threeWords) threeWords[0] = threeWords[1] = threeWords[2] = 0;
    return E_NOTIMPL;
}

HRESULT HostNetlistItem::GetExtendedUnknown(IUnknown** out)
{
    if (!out || !m_extended) return E_FAIL;
    m_extended->AddRef();
    *out = m_extended;
    return S_OK;
}

HRESULT HostRawParam::GetName(const char** out)
{
    *out = m_name.c_str();
    return S_OK;
}

double HostRawParam::At(int32_t index) const
{
    // An index out of range reads as 0.0, so the getters below succeed for any index.
    return index >= 0 && index < static_cast<int32_t>(m_values.size()) ? m_values[index] : 0.0;
}

HRESULT HostRawParam::GetCount(int32_t* out)
{
    *out = static_cast<int32_t>(m_values.size());
    return S_OK;
}

HRESULT HostRawParam::GetInt(int32_t index, int32_t* out)
{
    *out = static_cast<int32_t>(At(index));
    return S_OK;
}

HRESULT HostRawParam::GetDouble(int32_t index, double* out)
{
    *out = At(index);
    return S_OK;
}

HRESULT HostRawParam::GetString(int32_t, const char** out)
{
    *out = m_name.c_str();
    return S_OK;
}

HRESULT HostRawParam::GetComplex(int32_t index, qvn::complex* out)
{
    // The imaginary part is the negated value, so a stored 3 reads as (3, -3). The two doubles are
    // copied in as the complex value's parts.
    const double parts[2] = {At(index), -At(index)};
    std::memcpy(static_cast<void*>(out), parts, sizeof parts);
    return S_OK;
}

HRESULT HostRawParam::GetValueType(int32_t* out)
{
    *out = static_cast<int32_t>(m_word);
    return S_OK;
}

HRESULT HostRawParam::GetParamType(int32_t* out)
{
    *out = 0x10000;
    return S_OK;
}

HRESULT HostRawParam::GetFlags(int32_t* out)
{
    *out = 0;
    return S_OK;
}

HRESULT HostRawParam::GetExtendedData(EXTENDEDDATA** out)
{
    *out = nullptr;
    return S_OK;
}

namespace {
HRESULT ReadNamed(const std::vector<std::pair<std::string, double>>& variables, const char* name, double* out)
{
    // The first matching name wins. A null name never matches, and on E_FAIL the output is left
    // untouched.
    for (const auto& [n, v] : variables)
        if (name && n == name) {
            *out = v;
            return S_OK;
        }
    return E_FAIL;
}
}  // namespace

HRESULT HostVariableReader::ReadVariable(const char* name, double* out, int32_t one)
{
    // Every request is recorded before the lookup, failed ones too, with a null name recorded as
    // empty.
    asked.emplace_back(name ? name : "", one);
    return ReadNamed(variables, name, out);
}

HRESULT HostEnvironment::QueryInterface(REFIID riid, void** out)
{
    if (riid != qvn::kIID_IUnknown && riid != qvn::kIID_IKEnvironmentData) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IKEnvironmentData*>(this);
    return S_OK;
}

HRESULT HostEnvironment::GetReal(double* out)
{
    *out = real;
    return realResult;
}

HRESULT HostEnvironment::GetNoiseTemperature(double* inOut)
{
    // The caller's incoming value is recorded before it is overwritten.
    handedIn.push_back(*inOut);
    *inOut = noiseTemperature;
    return noiseResult;
}

HRESULT HostTransformContext::GetCount(int32_t* out)
{
    // The output is written only when the configured result is a success.
    if (SUCCEEDED(countResult)) *out = countAnswer;
    return countResult;
}

HRESULT HostTransformContext::GetFrequency(double* out)
{
    *out = frequency;
    return S_OK;
}

HRESULT HostTransformContext::GetTemperature(double* out)
{
    *out = temperature;
    return S_OK;
}

HRESULT HostTransformContext::GetOptionSet(IUserOptions** out)
{
    // The request is counted even when no option set is configured. In that case the output is
    // null and the answer E_NOTIMPL.
    ++optionSetRequests;
    *out = optionSet;
    return optionSet ? S_OK : E_NOTIMPL;
}

HRESULT HostTransformContext::GetVariableReader(IKVariableReader** out)
{
    *out = reader;
    return reader ? S_OK : E_NOTIMPL;
}

HRESULT HostTransformContext::GetVariable(const char* name, double* out)
{
    return ReadNamed(variables, name, out);
}

HRESULT HostTransformContext::QueryFlag(int32_t value)
{
    return std::find(flags.begin(), flags.end(), value) != flags.end() ? S_OK : S_FALSE;
}

HRESULT HostTransformContext::GetItem(int32_t, int32_t, IKNetlistItem** out)
{
    *out = item;
    return item ? S_OK : E_FAIL;
}

HRESULT HostTransformContext::GetIndexFor(int32_t* out, const double* values, int32_t n, int32_t)
{
    const std::vector<double> list(values, values + n);
    // Each distinct list is stored once, and its 1-based position is the index. For example, lists
    // A, B, A give 1, 2, 1.
    auto known = std::find(indexLists.begin(), indexLists.end(), list);
    if (known == indexLists.end()) known = indexLists.insert(known, list);
    *out = static_cast<int32_t>(known - indexLists.begin()) + 1;
    return S_OK;
}

HRESULT HostTransformContext::GetSweepObject(void* entry, IKSweepEntry** out)
{
    // The entry asked for is recorded whether or not a sweep object is configured.
    sweepEntriesAsked.push_back(entry);
    *out = sweepObject;
    return sweepObject ? S_OK : E_FAIL;
}

HRESULT HostTransformContext::GetSweepList(void** list, int32_t* count)
{
    *list = hasSweepList ? sweepList.data() : nullptr;
    *count = hasSweepList ? static_cast<int32_t>(sweepList.size()) : 0;
    return hasSweepList ? S_OK : E_FAIL;
}

HRESULT HostTransformContext::GetClient(ITransformClient** out)
{
    *out = client;
    return client ? S_OK : E_FAIL;
}

HRESULT HostTransformContext::GetEnvironment(IUnknown** out)
{
    *out = environment;
    return environment ? S_OK : E_FAIL;
}

}  // namespace standin
