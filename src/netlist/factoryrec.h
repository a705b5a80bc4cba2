// Factory records: named records that attach themselves to the host's factory for one
// interface type, and the fetching of those factories.
#pragma once

#include "qvn/transformer.h"

namespace qvn {

// The interface type names that the host's factory exports carry, spelled out.
template <class T>
struct InterfaceTypeName;
template <>
struct InterfaceTypeName<IKItemTransformer> {
    static constexpr const char* kName = "IKItemTransformer";
};
template <>
struct InterfaceTypeName<ISimulatorDefaultValues> {
    static constexpr const char* kName = "ISimulatorDefaultValues";
};

// Each keeps its own bound export, bound again on every call while it is unbound.
void AttachFactoryRecordOf(const char* typeName, void* record);
void RemoveFactoryRecordOf(const char* typeName, void* record);
void GetFactoryOf(const char* typeName, void** out);

template <class T>
void AttachFactoryRecord(IKFactoryRecord<T>* record)
{
    AttachFactoryRecordOf(InterfaceTypeName<T>::kName, record);
}
template <class T>
void RemoveFactoryRecord(IKFactoryRecord<T>* record)
{
    RemoveFactoryRecordOf(InterfaceTypeName<T>::kName, record);
}
template <class T>
void GetFactory(IKFactoryRecordCollection<T>** out)
{
    GetFactoryOf(InterfaceTypeName<T>::kName, reinterpret_cast<void**>(out));
}

template <class T>
class KFactoryRecordBase : public IKFactoryRecord<T> {
public:
    static constexpr int kNameCapacity = 129;

    KFactoryRecordBase(const char* name, int32_t word);
    virtual ~KFactoryRecordBase() { RemoveFactoryRecord<T>(this); }
    KFactoryRecordBase(const KFactoryRecordBase&) = delete;
    KFactoryRecordBase& operator=(const KFactoryRecordBase&) = delete;

    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    ULONG QVN_STDCALL AddRef() override { return 2; }
    ULONG QVN_STDCALL Release() override { return 1; }
    HRESULT QVN_STDCALL GetName(const wchar_t** out) override
    {
        *out = m_Name;
        return S_OK;
    }
    HRESULT QVN_STDCALL GetWord(int32_t* out) override
    {
        *out = m_Word;
        return S_OK;
    }

protected:
    // Attaches the record once the object it stands for is complete.
    void AttachToHost() { AttachFactoryRecord<T>(this); }

private:
    wchar_t m_Name[kNameCapacity];
    int32_t m_Word;
};

HRESULT FactoryRecordQueryInterface(IUnknown* self, REFIID riid, void** out);
void CopyRecordName(wchar_t (&dest)[129], const char* name);

template <class T>
KFactoryRecordBase<T>::KFactoryRecordBase(const char* name, int32_t word) : m_Word(word)
{
    CopyRecordName(m_Name, name);
}

template <class T>
HRESULT KFactoryRecordBase<T>::QueryInterface(REFIID riid, void** out)
{
    return FactoryRecordQueryInterface(this, riid, out);
}

IKFactoryRecordCollection<IKItemTransformer>* GetItemTransformerFactory();
bool GetSimulatorDefaultValues(const wchar_t* simulatorName, ISimulatorDefaultValues** out);
HRESULT GetSimulatorDefaultValuesA(const char* simulatorName, ISimulatorDefaultValues** out);

}  // namespace qvn
