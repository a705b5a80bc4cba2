/*
 * Implements the host's factory exports and the transformer objects behind them. AddFactoryExports
 * publishes four entry points; each one counts its call by export name and forwards to the
 * Transformers of the current Host. The item and defaults collections are function-local statics,
 * so their addresses survive every Transformers instance; the constructor and destructor only
 * empty their record lists. Attach and Remove log a FactoryEvent that carries the record's name
 * and the catalogue size. HostSimulatorDefaults answers parameter lookups per model name, and
 * HostItemTransformer keeps registrations and header lines and passes TransformItem on to a
 * registered object.
 */
#include "transformers.h"

#include <algorithm>

#include "standin.h"

namespace standin {

namespace {

// Each export resolves its Transformers through Host::Current() at call time, so the call reaches
// whichever host is current then, not the one that existed when the exports were added.
Transformers& Current() { return Host::Current().Transformers(); }

HRESULT QVN_STDCALL GetItemFactory(void* out)
{
    Current().Count(kFactoryExports[0]);
    // A null out is tolerated: the call is still counted and S_OK is returned with nothing
    // written.
    if (out) *static_cast<void**>(out) = Current().ItemFactory();
    return S_OK;
}

HRESULT QVN_STDCALL AttachItemRecord(void* record)
{
    Current().Count(kFactoryExports[1]);
    // The catalogue size is sampled at this moment, so the event shows how many catalogue records
    // existed when the library attached this record.
    Current().Attach(static_cast<IKFactoryRecord<IKItemTransformer>*>(record), Host::Current().Catalogue().size());
    return S_OK;
}

HRESULT QVN_STDCALL RemoveItemRecord(void* record)
{
    Current().Count(kFactoryExports[2]);
    // Remove ignores a record that is not listed, but the call is counted either way.
    Current().Remove(static_cast<IKFactoryRecord<IKItemTransformer>*>(record), Host::Current().Catalogue().size());
    return S_OK;
}

HRESULT QVN_STDCALL GetDefaultsFactory(void* out)
{
    Current().Count(kFactoryExports[3]);
    if (out) *static_cast<void**>(out) = Current().DefaultsFactory();
    return S_OK;
}

// Kept in step with kFactoryExports: entry i is the address published under export name i.
void* const kFactoryAddresses[4] = {
    reinterpret_cast<void*>(&GetItemFactory),
    reinterpret_cast<void*>(&AttachItemRecord),
    reinterpret_cast<void*>(&RemoveItemRecord),
    reinterpret_cast<void*>(&GetDefaultsFactory),
};

// Widens char by char with no decoding, so "abc" becomes L"abc"; names are handled as single-byte
// text.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

template <class T>
FactoryCollection<T>& Collection()
{
    // One collection per interface type for the whole process; Transformers binds references to
    // these, so a factory pointer the library already holds stays valid after one Transformers is
    // destroyed and another is built.
    static FactoryCollection<T> s_Collection;
    return s_Collection;
}

}  // namespace

void AddFactoryExports(qvnw::Exports& exports, const std::map<std::string, Offer>& offers)
{
    // Each export is published at most once: under its plain name, under "_" + name + "@4" (for
    // example "_QVN_GetFactory_IKItemTransformer@4"), or not at all when its Offer is neither
    // Plain nor Decorated.
    for (int i = 0; i < 4; ++i) {
        auto it = offers.find(kFactoryExports[i]);
        // A name missing from offers is treated as Plain.
        const Offer how = it == offers.end() ? Offer::Plain : it->second;
        if (how == Offer::Plain) exports.emplace_back(kFactoryExports[i], kFactoryAddresses[i]);
        if (how == Offer::Decorated) exports.emplace_back(std::string("_").append(kFactoryExports[i]).append("@4"), kFactoryAddresses[i]);
    }
}

HRESULT HostSimulatorDefaults::GetDefaults(const char* modelName, KVarParam** parameters, int32_t* count)
{
    // Every query is logged, including misses, and a null name is stored and looked up as the
    // empty string.
    asked.push_back(modelName ? modelName : "");
    *count = 0;
    auto it = models.find(modelName ? modelName : "");
    // For an unknown model, count stays 0, parameters is left untouched and S_FALSE is returned.
    if (it == models.end()) return S_FALSE;
    *parameters = it->second.data();
    *count = static_cast<int32_t>(it->second.size());
    // The pointer aliases the vector held in models, so it goes stale if that model's list is
    // reassigned or grows.
    return S_OK;
}

Transformers::Transformers()
    : m_items(Collection<IKItemTransformer>()), m_defaults(Collection<ISimulatorDefaultValues>()),
      m_host(std::make_unique<HostItemTransformer>())
{
    // The static collections can still hold records from a previous Transformers, so they are
    // emptied before this instance adds its own.
    m_items.records.clear();
    m_defaults.records.clear();
    // The host record is built here but only enters m_items through OfferHostTransformer(true).
    m_hostRecord = std::make_unique<HostFactoryRecord<IKItemTransformer>>(L"QDX_TO_VORAN", m_host.get());
    // VORAN's defaults of the library's registered model, and an HSpice level-49 model.
    Defaults("VORAN").models["First_Model_Name_Here"] = {KVarParam("W", KVarData(1.0)),
                                                         KVarParam("L", KVarData(5e-6))};
    // The first Defaults call for each simulator also appends its record to m_defaults, so these
    // two records are listed in this order.
    Defaults("HSpice").models["FIRST_MODEL_NAME_HERE_L49"] = {KVarParam("TOX", KVarData(4.1e-9))};
}

Transformers::~Transformers()
{
    // The static collections outlive this object, so they must not keep pointers to the records it
    // owns and is about to free.
    m_items.records.clear();
    m_defaults.records.clear();
}

void Transformers::OfferHostTransformer(bool on)
{
    auto& r = m_items.records;
    // Erasing first keeps the host record from being listed twice when this is called with true
    // repeatedly.
    std::erase(r, m_hostRecord.get());
    // Placed at the front because FactoryCollection::Find returns the first name match, so it wins
    // over a library record of the same name.
    if (on) r.insert(r.begin(), m_hostRecord.get());
    m_offerHost = on;
}

HostSimulatorDefaults& Transformers::Defaults(const std::string& simulator)
{
    // operator[] creates an empty slot on first use, and the record is made only then, so each
    // simulator gets one record however often it is asked for.
    auto& slot = m_simulators[simulator];
    if (!slot) {
        slot = std::make_unique<HostSimulatorDefaults>();
        m_simulatorRecords.push_back(std::make_unique<HostFactoryRecord<ISimulatorDefaultValues>>(Wide(simulator), slot.get()));
        m_defaults.records.push_back(m_simulatorRecords.back().get());
    }
    return *slot;
}

IKItemTransformer* Transformers::Find(const std::string& name)
{
    IKFactoryRecord<IKItemTransformer>* record = nullptr;
    // Find's result code is ignored: when no record matches, record stays null and null is
    // returned.
    m_items.Find(Wide(name).c_str(), &record);
    IKItemTransformer* t = nullptr;
    if (record) record->GetInterface(&t);
    return t;
}

void Transformers::Attach(IKFactoryRecord<IKItemTransformer>* record, size_t catalogueSize)
{
    // A null record is dropped without an event.
    if (!record) return;
    // Duplicates are not checked, so attaching the same record twice lists it twice.
    m_items.records.push_back(record);
    const wchar_t* n = nullptr;
    record->GetName(&n);
    // A record whose GetName yields null is logged with an empty name.
    m_events.push_back({true, n ? n : L"", catalogueSize});
}

void Transformers::Remove(IKFactoryRecord<IKItemTransformer>* record, size_t catalogueSize)
{
    auto& r = m_items.records;
    auto it = std::find(r.begin(), r.end(), record);
    // Only the first matching entry is logged and erased; a record that is not listed leaves no
    // event.
    if (it == r.end()) return;
    const wchar_t* n = nullptr;
    record->GetName(&n);
    m_events.push_back({false, n ? n : L"", catalogueSize});
    r.erase(it);
}

int Transformers::Calls(const std::string& name) const
{
    auto it = m_calls.find(name);
    return it == m_calls.end() ? 0 : it->second;
}

HRESULT HostItemTransformer::GetExtractorInfo(const char*, const IKExtractorInfo** out)
{
    *out = nullptr;
    return S_FALSE;
}

HRESULT HostItemTransformer::GetFlag(int32_t, int32_t* out)
{
    *out = 0;
    return S_OK;
}

HRESULT HostItemTransformer::GetName(const char** out)
{
    *out = "QDX_TO_VORAN";
    return S_OK;
}

HRESULT HostItemTransformer::Transform(IKNetlistItem* item, IKNetlistItem** out)
{
    // Plain Transform is TransformItem with no model, sink or simulator, so the item's own
    // definition name picks the object.
    return TransformItem(item, out, nullptr, 0, nullptr, nullptr);
}

HRESULT HostItemTransformer::FindTransformObject(const char* name, IKTransFormObject** out)
{
    // Searched newest first, so a later registration shadows an earlier one under the same name; a
    // null name never matches.
    for (auto it = registrations.rbegin(); it != registrations.rend(); ++it)
        if (name && it->name == name) {
            // A newest registration with a null object hides older ones of that name and yields
            // S_FALSE.
            if (!it->object) return S_FALSE;
            *out = it->object;
            return S_OK;
        }
    return S_FALSE;
}

HRESULT HostItemTransformer::RegisterTransformObject(const char* name, IKTransFormObject* object)
{
    // A null name is stored as the empty string.
    registrations.push_back({name ? name : "", object});
    return S_OK;
}

HRESULT HostItemTransformer::GetParent(IKItemTransformer** out)
{
    *out = nullptr;
    return E_FAIL;
}

HRESULT HostItemTransformer::SetContext(IKTransformContext* c)
{
    // Stored without AddRef and passed to every TransformEx call that TransformItem makes.
    context = c;
    return S_OK;
}

HRESULT HostItemTransformer::ResetHeaderLines()
{
    // Restarts the walk at the first line; lines added after the reset are reached as well.
    m_lineCursor = 0;
    return S_OK;
}

HRESULT HostItemTransformer::GetNextHeaderLine(const char** out)
{
    if (m_lineCursor >= lines.size()) return S_FALSE;
    *out = lines[m_lineCursor++].second.c_str();
    return S_OK;
}

HRESULT HostItemTransformer::AddHeaderLine(const char* definition, const char*, const char* text)
{
    // The key argument is ignored; a pair missing its definition or its text is dropped, yet S_OK
    // is still returned.
    if (definition && text) lines.emplace_back(definition, text);
    return S_OK;
}

HRESULT HostItemTransformer::TransformItem(IKNetlistItem* item, IKNetlistItem** out, IKNetlistItem* model,
                                           int32_t extra, ITransformClient* sink, const char* simulator)
{
    *out = nullptr;
    const char* name = nullptr;
    (model ? model : item)->GetDefinitionName(&name);
    IKTransFormObject* object = nullptr;
    // An unregistered name, a null-object registration or a name left null by GetDefinitionName
    // all end in E_INVALIDARG.
    if (FindTransformObject(name, &object) != S_OK) return E_INVALIDARG;
    return object->TransformEx(item, out, model, extra, context, sink, simulator);
}

// The definition "*" marks a global line, which AddUniqueHeaderLine counts as a match for any
// definition.
HRESULT HostItemTransformer::AddGlobalHeaderLine(const char* text) { return AddHeaderLine("*", nullptr, text); }

HRESULT HostItemTransformer::AddUniqueHeaderLine(const char* definition, const char* key, const char* text)
{
    for (const auto& [d, t] : lines) {
        std::string upper = t;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Only the line text is upper-cased, not key, so a key with lower-case letters never
        // matches. Example: the line ("*", "option scale") upper-cases to "OPTION SCALE", so key
        // "SCALE" skips the add and "scale" does not.
        if ((d == "*" || (definition && d == definition)) && key && upper.find(key) != std::string::npos) return S_OK;
    }
    // Reached every time with a null key, since a null key never matches.
    return AddHeaderLine(definition, nullptr, text);
}

HRESULT HostItemTransformer::AddHeaderLineOnce(const char* definition, const char* key, const char* text)
{
    for (const auto& [d, t] : lines)
        if (definition && text && d == definition && t == text) return S_FALSE;
    AddHeaderLine(definition, key, text);
    return S_OK;
}

HRESULT HostItemTransformer::FindExtractorInfo(const char*, const IKExtractorInfo** out)
{
    *out = nullptr;
    return S_FALSE;
}

}  // namespace standin
