// Netlist items and their parameters as host and library hand them to each other: the item
// interface, the parameter interface, the extended data that rides on a parameter, and the
// parameter record itself, whose layout both sides share because the host returns arrays of
// it.
#pragma once

#include "qvn/vardata.h"

#include <string>

// No IUnknown part and no virtual destructor: the slots are the host's.
struct IKNetlistParam {
    // The trailing numbers are each slot's position in the table, counted from 0; inserting or
    // reordering a method shifts every later slot the host calls.
    virtual HRESULT QVN_STDCALL GetName(const char** name) = 0;                      // 0
    virtual HRESULT QVN_STDCALL Reserved1(void* argument) = 0;                       // 1
    virtual HRESULT QVN_STDCALL GetCount(int32_t* count) = 0;                        // 2
    virtual HRESULT QVN_STDCALL GetInt(int32_t index, int32_t* value) = 0;           // 3
    virtual HRESULT QVN_STDCALL GetDouble(int32_t index, double* value) = 0;         // 4
    virtual HRESULT QVN_STDCALL GetString(int32_t index, const char** value) = 0;    // 5
    virtual HRESULT QVN_STDCALL GetComplex(int32_t index, qvn::complex* value) = 0;  // 6
    virtual HRESULT QVN_STDCALL GetValueType(int32_t* type) = 0;                     // 7
    virtual HRESULT QVN_STDCALL GetParamType(int32_t* type) = 0;                     // 8
    virtual HRESULT QVN_STDCALL GetFlags(int32_t* flags) = 0;                        // 9
    virtual HRESULT QVN_STDCALL GetExtendedData(struct EXTENDEDDATA** data) = 0;     // 10
};

// Data that rides on a parameter; copies of a parameter clone it, never share it.
struct EXTENDEDDATA {
    // Frees the object itself; the owner calls it instead of delete, so each owner of a pointer
    // from Clone must end with Destroy.
    virtual void QVN_STDCALL Destroy() = 0;
    // Writes a new, separately owned copy to out; the caller then owns it and must later call
    // Destroy on it.
    virtual void QVN_STDCALL Clone(EXTENDEDDATA** out) = 0;
    // Tells the concrete kind of the data to a reader holding only an EXTENDEDDATA pointer;
    // IUnknownExtData sets kKind.
    int32_t m_kind;
};

// An interface pointer carried without a reference of its own.
struct IUnknownExtData final : EXTENDEDDATA {
    enum : int32_t { kKind = 32 };
    explicit IUnknownExtData(IUnknown* unknown) : m_pUnknown(unknown) { m_kind = kKind; }
    // Valid only for objects made with new, as Clone makes them; the stack carrier built in the
    // KVarParam constructor is never destroyed this way.
    void QVN_STDCALL Destroy() override { delete this; }
    // The clone holds the same interface pointer as the source, so that interface must outlive
    // every copy.
    void QVN_STDCALL Clone(EXTENDEDDATA** out) override { *out = new IUnknownExtData(m_pUnknown); }
    virtual IUnknown* QVN_STDCALL GetUnknown() { return m_pUnknown; }
    IUnknown* m_pUnknown;
};

// One named netlist parameter. Items hold them by value; the host hands out contiguous arrays
// of them, so the fields and their order are fixed.
class KVarParam final : public IKNetlistParam {
public:
    // kDefaultParamType is both the initial m_paramType and the value SetParamTypeDefault writes.
    enum : int32_t { kDefaultParamType = 0x10000, kMarkFlag = 0x800 };

    KVarParam() : m_value("") {}
    // A null name becomes an empty name. Extended data is made only for a valid interface value
    // with a non-null pointer; the stack carrier is cloned so the parameter owns a heap copy it
    // can Destroy.
    KVarParam(const char* name, const KVarData& value) : m_name(name ? name : ""), m_value(value)
    {
        if (value.GetType() == KVarData::kInterface && value.IsValid()) {
            if (IUnknown* unknown = value.GetInterface()) {
                IUnknownExtData carrier(unknown);
                carrier.Clone(&m_pExtendedData);
            }
        }
    }
    // Each field is copied, but the extended data is cloned, so both parameters later destroy only
    // their own copy. The const_cast is needed only because GetExtendedData is not const; it reads
    // the pointer without changing anything.
    KVarParam(const KVarParam& other)
        : m_name(other.m_name), m_value(other.m_value), m_flags(other.m_flags), m_paramType(other.m_paramType),
          m_extra(other.m_extra)
    {
        EXTENDEDDATA* source = nullptr;
        const_cast<KVarParam&>(other).GetExtendedData(&source);
        if (source) source->Clone(&m_pExtendedData);
    }
    KVarParam& operator=(const KVarParam& other)
    {
        // Needed because DropExtendedData below would destroy the other side's data before it is
        // cloned.
        if (&other == this) return *this;
        m_flags = other.m_flags;
        m_paramType = other.m_paramType;
        m_name = other.m_name;
        m_value = other.m_value;
        m_extra = other.m_extra;
        // Frees the old data first; if other carries none, this parameter ends with a null
        // pointer.
        DropExtendedData();
        if (other.m_pExtendedData) other.m_pExtendedData->Clone(&m_pExtendedData);
        return *this;
    }
    ~KVarParam() { DropExtendedData(); }

    // The pointer stays valid until the name is set again or the parameter is destroyed, as with
    // any std::string c_str.
    HRESULT QVN_STDCALL GetName(const char** name) override
    {
        *name = m_name.c_str();
        return S_OK;
    }
    // This slot always fails.
    HRESULT QVN_STDCALL Reserved1(void*) override { return E_FAIL; }
    // The value accessors forward to m_value unchanged, with its results and its handling of
    // out-of-range indices.
    HRESULT QVN_STDCALL GetCount(int32_t* count) override { return m_value.GetCount(count); }
    HRESULT QVN_STDCALL GetInt(int32_t index, int32_t* value) override { return m_value.GetInt(index, value); }
    HRESULT QVN_STDCALL GetDouble(int32_t index, double* value) override { return m_value.GetDouble(index, value); }
    HRESULT QVN_STDCALL GetString(int32_t index, const char** value) override
    {
        return m_value.GetString(index, value);
    }
    HRESULT QVN_STDCALL GetComplex(int32_t index, qvn::complex* value) override
    {
        return m_value.GetComplex(index, value);
    }
    HRESULT QVN_STDCALL GetValueType(int32_t* type) override
    {
        *type = static_cast<int32_t>(m_value.GetType());
        return S_OK;
    }
    HRESULT QVN_STDCALL GetParamType(int32_t* type) override
    {
        *type = m_paramType;
        return S_OK;
    }
    HRESULT QVN_STDCALL GetFlags(int32_t* flags) override
    {
        *flags = m_flags;
        return S_OK;
    }
    // Hands out the owned pointer itself, not a clone: the caller must not Destroy it, and it is
    // gone after SetExtendedData, assignment or destruction.
    HRESULT QVN_STDCALL GetExtendedData(EXTENDEDDATA** data) override
    {
        *data = m_pExtendedData;
        return S_OK;
    }

    const char* Name() const { return m_name.c_str(); }
    const KVarData& Value() const { return m_value; }
    KVarData& Value() { return m_value; }
    bool HasValidValue() const { return m_value.IsValid(); }
    int32_t Flags() const { return m_flags; }
    int32_t ParamType() const { return m_paramType; }
    void SetFlags(int32_t flags) { m_flags = flags; }
    void SetParamType(int32_t type) { m_paramType = type; }
    // Stores a clone, so the caller keeps ownership of source; a null source just clears the data.
    void SetExtendedData(EXTENDEDDATA* source)
    {
        DropExtendedData();
        if (source) source->Clone(&m_pExtendedData);
    }
    void SetName(const char* name) { m_name = name ? name : ""; }
    void SetValue(const KVarData& value) { m_value = value; }
    // Only the value's type tag changes, through KVarData::SetType; the code's bits are passed on
    // as unsigned.
    void SetValueType(int32_t code) { m_value.SetType(static_cast<uint32_t>(code)); }
    // The flag setters only OR in their bit and never clear others: flags 0x2 followed by
    // SetFlag100 gives 0x102.
    void SetFlag2() { m_flags |= 0x2; }
    void SetFlag100() { m_flags |= 0x100; }
    void SetFlag200() { m_flags |= 0x200; }
    void SetFlag2000() { m_flags |= 0x2000; }
    void SetFlag4000() { m_flags |= 0x4000; }
    // The type setters overwrite the whole type, unlike the flag setters.
    void SetParamType1() { m_paramType = 1; }
    void SetParamTypeDefault() { m_paramType = kDefaultParamType; }
    void SetParamType6() { m_paramType = 6; }

private:
    // Resetting to null after Destroy keeps a later call, assignment or the destructor from
    // destroying the same object twice.
    void DropExtendedData()
    {
        if (m_pExtendedData) m_pExtendedData->Destroy();
        m_pExtendedData = nullptr;
    }

    std::string m_name;
    KVarData m_value;
    int32_t m_flags = 0;
    int32_t m_paramType = kDefaultParamType;
    int32_t m_extra = 0;
    // Owned by this parameter: created through Clone and freed through Destroy; null when it
    // carries none.
    EXTENDEDDATA* m_pExtendedData = nullptr;
};

// A netlist item: an element instance, a model or a subcircuit block.
struct IKNetlistItem : IUnknown {
    // Each item type is a distinct single bit.
    enum ItemType : int32_t { IT_Instance = 1, IT_Block = 2, IT_Subcircuit = 4 };
    enum : int32_t { kHasTypeWord = 0x200 };

    // Slots start at 3 because IUnknown's three come first.
    virtual HRESULT QVN_STDCALL GetDefinitionName(const char** out) = 0;               // 3
    virtual HRESULT QVN_STDCALL GetId(const char** out) = 0;                           // 4
    virtual HRESULT QVN_STDCALL GetDescriptor(int32_t* out) = 0;                       // 5
    virtual HRESULT QVN_STDCALL GetNodeCount(int32_t* out) = 0;                        // 6
    virtual HRESULT QVN_STDCALL GetNodeNumber(int32_t index, int32_t* out) = 0;        // 7
    virtual HRESULT QVN_STDCALL GetNodeName(int32_t index, const char** out) = 0;      // 8
    virtual HRESULT QVN_STDCALL GetNodeData(int32_t index, int32_t selector, int32_t* out) = 0;  // 9
    virtual HRESULT QVN_STDCALL GetNodeType(int32_t index, int32_t* out) = 0;          // 10
    virtual HRESULT QVN_STDCALL GetParamCount(int32_t* out) = 0;                       // 11
    virtual HRESULT QVN_STDCALL GetParam(int32_t index, IKNetlistParam** out) = 0;     // 12
    virtual HRESULT QVN_STDCALL GetChildCount(int32_t* out) = 0;                       // 13
    virtual HRESULT QVN_STDCALL GetChild(int32_t index, IKNetlistItem** out) = 0;      // 14
    virtual HRESULT QVN_STDCALL ReservedNoArgs() = 0;                                  // 15
    virtual HRESULT QVN_STDCALL GetConstantWord(int32_t* out) = 0;                     // 16
    virtual HRESULT QVN_STDCALL GetType(int32_t* out) = 0;                             // 17
    virtual HRESULT QVN_STDCALL GetItemFlags(int32_t* out) = 0;                        // 18
    virtual HRESULT QVN_STDCALL GetItemFlags2(int32_t* out) = 0;                       // 19
    virtual HRESULT QVN_STDCALL GetInfoRecord(int32_t* threeWords) = 0;                // 20
    virtual HRESULT QVN_STDCALL GetExtendedUnknown(IUnknown** out) = 0;                // 21
};
