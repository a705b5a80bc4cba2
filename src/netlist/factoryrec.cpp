/*
 * Binds the host factory library's per-interface exports on demand and routes record attach,
 * remove and factory fetches through them. It also supplies the QueryInterface shared by factory
 * records, the copying of record names and the lookup of simulator default values by name. A table
 * holds one bound address per export kind and interface type name, and CallExport finds the slot
 * by name, binds it if still unbound and calls it with the single argument.
 */
#include "netlist/factoryrec.h"

#include <cstring>
#include <string>

#include "foundation/convert.h"
#include "foundation/hostbind.h"
#include "netlist/item_sites.h"

namespace qvn {

namespace {

enum ExportKind { kAttach, kRemove, kGetFactory };
constexpr const char* kPrefixes[] = {"QVN_AttachRecord_", "QVN_RemoveRecord_", "QVN_GetFactory_"};

// One bound export per kind and interface type; constant-initialised.
struct BoundExport {
    const char* typeName;
    void* address;
};
// Rows follow ExportKind order; an address still null is bound again on the next call.
constinit BoundExport g_Bound[3][2] = {
    {{"IKItemTransformer", nullptr}, {"ISimulatorDefaultValues", nullptr}},
    {{"IKItemTransformer", nullptr}, {"ISimulatorDefaultValues", nullptr}},
    {{"IKItemTransformer", nullptr}, {"ISimulatorDefaultValues", nullptr}},
};

void CallExport(ExportKind kind, const char* typeName, void* argument)
{
    // A type name not in the table matches no slot, and the call does nothing.
    for (BoundExport& b : g_Bound[kind]) {
        if (std::strcmp(b.typeName, typeName) != 0) continue;
        // A failed bind leaves the address null and the call silent.
        if (!b.address) b.address = BindHostProc("ele_fact.dll", kPrefixes[kind], typeName, 4);
        if (b.address) reinterpret_cast<PFN_QVN_FactoryExport>(b.address)(argument);
        return;
    }
}

}  // namespace

void AttachFactoryRecordOf(const char* typeName, void* record) { CallExport(kAttach, typeName, record); }
void RemoveFactoryRecordOf(const char* typeName, void* record) { CallExport(kRemove, typeName, record); }
void GetFactoryOf(const char* typeName, void** out) { CallExport(kGetFactory, typeName, out); }

void CopyRecordName(wchar_t (&dest)[129], const char* name)
{
    // At most 128 characters are converted, and the last slot is zeroed so the name is always
    // terminated.
    CopyNarrowToWideArray(dest, name, 128);
    dest[128] = 0;
}

HRESULT FactoryRecordQueryInterface(IUnknown* self, REFIID riid, void** out)
{
    if (!Check(out != nullptr, sites::kFactoryRecordQueryOut)) return E_POINTER;
    // Only the record and IUnknown identities are answered, both with the same pointer and with no
    // AddRef.
    if (riid == kIID_IKFactoryRecord || riid == kIID_IUnknown) {
        *out = self;
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

IKFactoryRecordCollection<IKItemTransformer>* GetItemTransformerFactory()
{
    IKFactoryRecordCollection<IKItemTransformer>* factory = nullptr;
    GetFactory<IKItemTransformer>(&factory);
    return factory;
}

bool GetSimulatorDefaultValues(const wchar_t* simulatorName, ISimulatorDefaultValues** out)
{
    static IKFactoryRecordCollection<ISimulatorDefaultValues>* s_Factory = nullptr;
    // The factory is fetched on each call until one is obtained, then cached.
    if (!s_Factory) GetFactory<ISimulatorDefaultValues>(&s_Factory);
    if (!s_Factory || !simulatorName) return false;
    IKFactoryRecord<ISimulatorDefaultValues>* record = nullptr;
    s_Factory->Find(simulatorName, &record);
    if (!record) return false;
    // Only S_OK counts as success.
    return record->GetInterface(out) == S_OK;
}

HRESULT GetSimulatorDefaultValuesA(const char* simulatorName, ISimulatorDefaultValues** out)
{
    KWideFromNarrow wide(simulatorName);
    return GetSimulatorDefaultValues(wide, out) ? S_OK : E_FAIL;
}

}  // namespace qvn
