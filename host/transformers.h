// The host's factories for item transformers and simulator defaults, as ele_fact.dll offers
// them: the collections, an optional host-owned "QDX_TO_VORAN" transformer that records what
// it is told, and the default parameter values of VORAN and HSpice.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qvn/transformer.h"
#include "module_control.h"

namespace standin {

// Opaque here; AddFactoryExports relies on its Plain and Decorated values.
enum class Offer;

// The four factory exports, in the order the library binds them.
inline constexpr const char* kFactoryExports[4] = {
    "QVN_GetFactory_IKItemTransformer",
    "QVN_AttachRecord_IKItemTransformer",
    "QVN_RemoveRecord_IKItemTransformer",
    "QVN_GetFactory_ISimulatorDefaultValues",
};

// One entry per Attach or Remove that acted on a record, in call order; attached is true for
// Attach and false for Remove.
struct FactoryEvent {
    bool attached;
    // A copy of the record's name at that moment, or empty when GetName yielded null.
    std::wstring name;
    size_t catalogueSize;  // records in the host's catalogue at that moment
};

// A record list the library walks either by name or by cursor; Find scans from the front and
// returns the first match, while Next and Restart share one cursor across all callers.
template <class T>
class FactoryCollection : public IKFactoryRecordCollection<T> {
public:
    HRESULT QVN_STDCALL QueryInterface(REFIID, void** out) override
    {
        if (out) *out = nullptr;
        return E_NOINTERFACE;
    }
    // No count is kept: AddRef reports 2 and Release 1, so no Release call reaches zero or frees
    // the collection.
    ULONG QVN_STDCALL AddRef() override { return 2; }
    ULONG QVN_STDCALL Release() override { return 1; }
    HRESULT QVN_STDCALL Find(const wchar_t* name, IKFactoryRecord<T>** out) override
    {
        if (!out) return E_POINTER;
        *out = nullptr;
        for (IKFactoryRecord<T>* r : records) {
            const wchar_t* n = nullptr;
            // Names compare exactly and case-sensitively; records whose GetName fails or yields
            // null are skipped, and a null name matches nothing, giving S_FALSE.
            if (SUCCEEDED(r->GetName(&n)) && n && name && std::wstring(n) == name) {
                *out = r;
                return S_OK;
            }
        }
        return S_FALSE;
    }
    HRESULT QVN_STDCALL Next(IKFactoryRecord<T>** out) override
    {
        // Once past the end, Next keeps returning S_FALSE until Restart; records appended later
        // are reached from the current cursor.
        if (!out || cursor >= records.size()) return S_FALSE;
        *out = records[cursor++];
        return S_OK;
    }
    HRESULT QVN_STDCALL Restart() override
    {
        cursor = 0;
        return S_OK;
    }
    // Borrowed pointers: the collection never deletes them, and Find calls into each one, so a
    // record must leave the list before it is freed.
    std::vector<IKFactoryRecord<T>*> records;
    // Shared by Next and Restart only; Find does not move it.
    size_t cursor = 0;
};

// A host record that stands for one object.
template <class T>
class HostFactoryRecord : public IKFactoryRecord<T> {
public:
    // The object pointer is borrowed and handed out unchanged by GetInterface, with no AddRef.
    HostFactoryRecord(std::wstring name, T* object) : m_name(std::move(name)), m_object(object) {}
    HRESULT QVN_STDCALL QueryInterface(REFIID, void** out) override
    {
        if (out) *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG QVN_STDCALL AddRef() override { return 2; }
    ULONG QVN_STDCALL Release() override { return 1; }
    HRESULT QVN_STDCALL GetName(const wchar_t** out) override
    {
        *out = m_name.c_str();
        return S_OK;
    }
    HRESULT QVN_STDCALL GetInterface(T** out) override
    {
        *out = m_object;
        return S_OK;
    }
    HRESULT QVN_STDCALL GetWord(int32_t* out) override
    {
        *out = 0;
        return S_OK;
    }

private:
    std::wstring m_name;
    T* m_object;
};

// The host's own transformer: remembers registrations and header lines and routes an item to
// the object registered under its definition name.
class HostItemTransformer;

// A simulator's defaults: parameter records per model name.
class HostSimulatorDefaults : public ISimulatorDefaultValues {
public:
    HRESULT QVN_STDCALL QueryInterface(REFIID, void** out) override
    {
        if (out) *out = nullptr;
        return E_NOINTERFACE;
    }
    // Unlike the records, this object counts, but Release never deletes it; the owning
    // Transformers map frees it even when refs reaches zero.
    ULONG QVN_STDCALL AddRef() override { return ++refs; }
    ULONG QVN_STDCALL Release() override { return --refs; }
    HRESULT QVN_STDCALL GetDefaults(const char* modelName, KVarParam** parameters, int32_t* count) override;
    // Model name to parameter list; GetDefaults hands out a pointer into the vector, so a list
    // must stay unchanged while the library reads it.
    std::map<std::string, std::vector<KVarParam>> models;
    // Each name GetDefaults was called with, in order, including misses.
    std::vector<std::string> asked;
    ULONG refs = 1;
};

// Owns the host transformer and the simulator-default records, lists them in the process-wide
// collections it references, and counts and logs the export calls.
class Transformers {
public:
    Transformers();
    ~Transformers();

    // A host-owned "QDX_TO_VORAN" that the library should find at load.
    void OfferHostTransformer(bool on);
    // Null while the host transformer is not offered, although the object exists from
    // construction.
    HostItemTransformer* HostTransformer() const { return m_offerHost ? m_host.get() : nullptr; }
    HostSimulatorDefaults& Defaults(const std::string& simulator);
    FactoryCollection<IKItemTransformer>& ItemTransformers() { return m_items; }
    const std::vector<FactoryEvent>& Events() const { return m_events; }
    // Looks up by widened name in the item collection and returns the record's interface, or null
    // when there is no match.
    IKItemTransformer* Find(const std::string& name);

    // What the exports do.
    void Attach(IKFactoryRecord<IKItemTransformer>* record, size_t catalogueSize);
    void Remove(IKFactoryRecord<IKItemTransformer>* record, size_t catalogueSize);
    // Handed to the library as the export's untyped out value.
    void* ItemFactory() { return &m_items; }
    void* DefaultsFactory() { return &m_defaults; }
    // Keyed by export name; Calls reports 0 for a name never counted.
    void Count(const std::string& name) { ++m_calls[name]; }
    int Calls(const std::string& name) const;

private:
    // One address for the life of the process: a library may keep the factory it was given.
    FactoryCollection<IKItemTransformer>& m_items;
    FactoryCollection<ISimulatorDefaultValues>& m_defaults;
    // Created in the constructor and kept whether offered or not; m_hostRecord points at it.
    std::unique_ptr<HostItemTransformer> m_host;
    std::unique_ptr<HostFactoryRecord<IKItemTransformer>> m_hostRecord;
    // One defaults object per simulator name, made by the first Defaults call for it.
    std::map<std::string, std::unique_ptr<HostSimulatorDefaults>> m_simulators;
    // Records for m_simulators in creation order, which is also the order they were appended to
    // m_defaults.
    std::vector<std::unique_ptr<HostFactoryRecord<ISimulatorDefaultValues>>> m_simulatorRecords;
    std::vector<FactoryEvent> m_events;
    std::map<std::string, int> m_calls;
    bool m_offerHost = false;
};

// Many slots are inert and return S_OK or S_FALSE without storing anything; only registrations,
// lines and context hold state.
class HostItemTransformer : public IKItemTransformer {
public:
    HRESULT QVN_STDCALL GetExtractorInfo(const char*, const IKExtractorInfo** out) override;
    HRESULT QVN_STDCALL GetFlag(int32_t, int32_t* out) override;
    HRESULT QVN_STDCALL GetName(const char** out) override;
    HRESULT QVN_STDCALL ClearNameSets() override { return S_OK; }
    HRESULT QVN_STDCALL Transform(IKNetlistItem* item, IKNetlistItem** out) override;
    HRESULT QVN_STDCALL FindTransformObject(const char* name, IKTransFormObject** out) override;
    HRESULT QVN_STDCALL NoOp() override { return S_OK; }
    HRESULT QVN_STDCALL RegisterTransformObject(const char* name, IKTransFormObject* object) override;
    HRESULT QVN_STDCALL SetExtractorInfo(const char*, const IKExtractorInfo*) override { return S_OK; }
    HRESULT QVN_STDCALL SetParent(IKItemTransformer*) override { return S_OK; }
    HRESULT QVN_STDCALL GetParent(IKItemTransformer** out) override;
    HRESULT QVN_STDCALL SetContext(IKTransformContext* context) override;
    HRESULT QVN_STDCALL ResetHeaderLines() override;
    HRESULT QVN_STDCALL GetNextHeaderLine(const char** out) override;
    HRESULT QVN_STDCALL AddHeaderLine(const char* definition, const char* key, const char* text) override;
    HRESULT QVN_STDCALL UseHeaderKey(const char*) override { return S_OK; }
    HRESULT QVN_STDCALL UseDefinition(const char*) override { return S_OK; }
    HRESULT QVN_STDCALL TransformItem(IKNetlistItem* item, IKNetlistItem** out, IKNetlistItem* model, int32_t extra,
                                      ITransformClient* sink, const char* simulator) override;
    HRESULT QVN_STDCALL AddGlobalHeaderLine(const char* text) override;
    HRESULT QVN_STDCALL AddModelFile(const char*) override { return S_OK; }
    // Model files are never listed: both model-file walkers return S_FALSE immediately.
    HRESULT QVN_STDCALL GetNextModelFile(char*, const char**, bool*, bool) override { return S_FALSE; }
    HRESULT QVN_STDCALL AddUniqueHeaderLine(const char* definition, const char* key, const char* text) override;
    HRESULT QVN_STDCALL SetRegisterTemporary(bool) override { return S_OK; }
    HRESULT QVN_STDCALL PurgeTemporaryHeaderLines() override { return S_OK; }
    HRESULT QVN_STDCALL AddExtractorInfoIfMissing(const char*, const IKExtractorInfo*) override { return S_OK; }
    HRESULT QVN_STDCALL AddHeaderLineOnce(const char* definition, const char* key, const char* text) override;
    HRESULT QVN_STDCALL PurgeMarkedHeaderLines() override { return S_OK; }
    HRESULT QVN_STDCALL PurgeTemporaryTransformObjects() override { return S_OK; }
    HRESULT QVN_STDCALL FindExtractorInfo(const char*, const IKExtractorInfo** out) override;
    HRESULT QVN_STDCALL AddModelFilePair(const char*, const char*) override { return S_OK; }
    HRESULT QVN_STDCALL GetNextModelFilePair(char*, const char**, const char**, bool*, bool) override
    {
        return S_FALSE;
    }

    // Kept in registration order, and a later entry shadows an earlier one of the same name.
    struct Registration {
        std::string name;
        IKTransFormObject* object;
    };
    std::vector<Registration> registrations;
    // The definition "*" marks a global line.
    std::vector<std::pair<std::string, std::string>> lines;  // definition, text
    // Borrowed; set by SetContext and passed on by TransformItem.
    IKTransformContext* context = nullptr;

private:
    // Index of the next line GetNextHeaderLine returns; AddHeaderLine leaves it unchanged.
    size_t m_lineCursor = 0;
};

// Adds the factory exports to ele_fact.dll's as offered (missing names are present plainly).
void AddFactoryExports(qvnw::Exports& exports, const std::map<std::string, Offer>& offers);

}  // namespace standin
