// The host's own netlist items and the transform context and client it hands to a
// translation, all recording what the library asks of them.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "qvn/simoptions.h"
#include "qvn/transformer.h"

namespace standin {

// A node of a host item: numbered, or named when name is set.
struct HostNode {
    int32_t number = 0;
    std::string name;
    bool named = false;
};

// A parameter as a host may report it: its whole type word, whatever values it has to go
// with it (reals, read as integers too, and as complex numbers v - jv; zero outside them),
// and no extended data.
class HostRawParam : public IKNetlistParam {
public:
    HostRawParam(std::string name, uint32_t typeWord, std::vector<double> values)
        : m_name(std::move(name)), m_word(typeWord), m_values(std::move(values))
    {
    }
    HRESULT QVN_STDCALL GetName(const char** out) override;
    HRESULT QVN_STDCALL Reserved1(void*) override { return E_FAIL; }
    HRESULT QVN_STDCALL GetCount(int32_t* out) override;
    HRESULT QVN_STDCALL GetInt(int32_t index, int32_t* out) override;
    HRESULT QVN_STDCALL GetDouble(int32_t index, double* out) override;
    HRESULT QVN_STDCALL GetString(int32_t index, const char** out) override;
    HRESULT QVN_STDCALL GetComplex(int32_t index, qvn::complex* out) override;
    HRESULT QVN_STDCALL GetValueType(int32_t* out) override;
    HRESULT QVN_STDCALL GetParamType(int32_t* out) override;
    HRESULT QVN_STDCALL GetFlags(int32_t* out) override;
    HRESULT QVN_STDCALL GetExtendedData(EXTENDEDDATA** out) override;

private:
    double At(int32_t index) const;

    std::string m_name;
    uint32_t m_word;
    std::vector<double> m_values;
};

class HostNetlistItem : public IKNetlistItem {
public:
    HostNetlistItem(std::string definition, std::string id, int32_t type = IT_Instance, bool typeWord = true);
    virtual ~HostNetlistItem();

    HostNetlistItem& Node(int32_t number);
    HostNetlistItem& NamedNode(const std::string& name);
    HostNetlistItem& Param(const std::string& name, const KVarData& value);
    HostNetlistItem& RawParam(const std::string& name, uint32_t typeWord, std::vector<double> values);
    // Reports this node count whatever nodes it holds (those it lacks read as number 0).
    HostNetlistItem& ClaimNodes(int32_t count);
    HostNetlistItem& Child(HostNetlistItem* child);  // the parent takes a reference
    HostNetlistItem& Extended(IUnknown* extended);
    void DropChildren();
    ULONG References() const { return m_refs; }

    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    ULONG QVN_STDCALL AddRef() override { return ++m_refs; }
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
    HRESULT QVN_STDCALL ReservedNoArgs() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL GetConstantWord(int32_t* out) override;
    HRESULT QVN_STDCALL GetType(int32_t* out) override;
    HRESULT QVN_STDCALL GetItemFlags(int32_t* out) override;
    HRESULT QVN_STDCALL GetItemFlags2(int32_t* out) override;
    HRESULT QVN_STDCALL GetInfoRecord(int32_t* threeWords) override;
    HRESULT QVN_STDCALL GetExtendedUnknown(IUnknown** out) override;

private:
    std::string m_definition, m_id;
    int32_t m_type;
    bool m_typeWord;
    std::vector<HostNode> m_nodes;
    int32_t m_claimedNodes = -1;
    std::deque<KVarParam> m_values;  // a deque keeps their addresses as it grows
    std::deque<HostRawParam> m_raw;
    std::vector<IKNetlistParam*> m_params;
    std::vector<IKNetlistItem*> m_children;
    IUnknown* m_extended = nullptr;
    ULONG m_refs = 1;
};

// A COM object of interface I that answers IUnknown, counts its references and is never freed
// through them.
template <class I>
class HostCounted : public I {
public:
    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override
    {
        if (riid != qvn::kIID_IUnknown) return E_NOINTERFACE;
        AddRef();
        *out = static_cast<IUnknown*>(this);
        return S_OK;
    }
    ULONG QVN_STDCALL AddRef() override { return ++m_refs; }
    ULONG QVN_STDCALL Release() override { return --m_refs; }
    ULONG References() const { return m_refs; }

private:
    ULONG m_refs = 1;
};

// A plain COM object that counts its references, for extended interfaces.
class HostUnknown : public HostCounted<IUnknown> {};

// The context's reader of named variables; it answers the names it holds and records each
// name it is asked for with the third argument.
class HostVariableReader : public HostCounted<IKVariableReader> {
public:
    HRESULT QVN_STDCALL ReadVariable(const char* name, double* out, int32_t one) override;
    std::vector<std::pair<std::string, double>> variables;
    std::vector<std::pair<std::string, int32_t>> asked;
};

// The environment object behind the context: a real and a noise temperature, each with the
// result its call gives; the value it writes is written whatever that result.
class HostEnvironment : public HostCounted<IKEnvironmentData> {
public:
    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    HRESULT QVN_STDCALL GetReal(double* out) override;
    HRESULT QVN_STDCALL Reserved4() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL Reserved5() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL GetNoiseTemperature(double* inOut) override;
    double real = 0.0;
    HRESULT realResult = S_OK;
    double noiseTemperature = 0.0;
    HRESULT noiseResult = S_OK;
    std::vector<double> handedIn;  // the values the noise temperature was asked with
};

// Records the errors and warnings of a translation.
class HostTransformClient : public ITransformClient {
public:
    void QVN_STDCALL OnError(const char* text) override { errors.push_back(text ? text : ""); }
    void QVN_STDCALL OnWarning(const char* text) override { warnings.push_back(text ? text : ""); }
    std::vector<std::string> errors, warnings;
};

// The context of one translation: a frequency, a temperature, named variables, a client, and
// when a test sets them an option set, a lent item and a sweep list.
class HostTransformContext : public IKTransformContext {
public:
#define QVN_HOST_CONTEXT_SLOT(n) \
    HRESULT QVN_STDCALL Reserved##n() override { return E_NOTIMPL; }
    QVN_HOST_CONTEXT_SLOT(1) QVN_HOST_CONTEXT_SLOT(5) QVN_HOST_CONTEXT_SLOT(6) QVN_HOST_CONTEXT_SLOT(7)
    QVN_HOST_CONTEXT_SLOT(10) QVN_HOST_CONTEXT_SLOT(12) QVN_HOST_CONTEXT_SLOT(13) QVN_HOST_CONTEXT_SLOT(15)
    QVN_HOST_CONTEXT_SLOT(16) QVN_HOST_CONTEXT_SLOT(17) QVN_HOST_CONTEXT_SLOT(20) QVN_HOST_CONTEXT_SLOT(21)
    QVN_HOST_CONTEXT_SLOT(22) QVN_HOST_CONTEXT_SLOT(24) QVN_HOST_CONTEXT_SLOT(26) QVN_HOST_CONTEXT_SLOT(28)
    QVN_HOST_CONTEXT_SLOT(29)
#undef QVN_HOST_CONTEXT_SLOT
    HRESULT QVN_STDCALL GetCount(int32_t* out) override;
    HRESULT QVN_STDCALL GetFrequency(double* out) override;
    HRESULT QVN_STDCALL GetTemperature(double* out) override;
    HRESULT QVN_STDCALL GetOptionSet(IUserOptions** out) override;
    HRESULT QVN_STDCALL GetVariableReader(IKVariableReader** out) override;
    HRESULT QVN_STDCALL GetVariable(const char* name, double* out) override;
    HRESULT QVN_STDCALL QueryFlag(int32_t value) override;
    HRESULT QVN_STDCALL GetItem(int32_t a, int32_t b, IKNetlistItem** out) override;
    HRESULT QVN_STDCALL GetIndexFor(int32_t* out, const double* values, int32_t count, int32_t zero) override;
    HRESULT QVN_STDCALL GetSweepObject(void* entry, IKSweepEntry** out) override;
    HRESULT QVN_STDCALL GetSweepList(void** list, int32_t* count) override;
    HRESULT QVN_STDCALL GetClient(ITransformClient** out) override;
    HRESULT QVN_STDCALL GetEnvironment(IUnknown** out) override;

    double frequency = 2e9;
    double temperature = 300.0;
    int32_t countAnswer = 1;
    HRESULT countResult = S_OK;
    // The values that its yes-or-no question answers yes to.
    std::vector<int32_t> flags;
    // The lists of reals numbered so far: a list is given its place among them, from 1.
    std::vector<std::vector<double>> indexLists;
    std::vector<std::pair<std::string, double>> variables;
    // Lent, as the context lends them: the caller takes no reference of its own.
    IKVariableReader* reader = nullptr;
    IUnknown* environment = nullptr;
    ITransformClient* client = nullptr;
    int optionSetRequests = 0;
    // The option set handed out, when set.
    IUserOptions* optionSet = nullptr;
    // The item lent for every pair of values.
    IKNetlistItem* item = nullptr;
    // The sweep list, when there is one, and the object given for each of its entries.
    bool hasSweepList = false;
    std::vector<void*> sweepList;
    IKSweepEntry* sweepObject = nullptr;
    std::vector<void*> sweepEntriesAsked;
};

}  // namespace standin
