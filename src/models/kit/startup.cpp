// The library's start-up: one object that builds the element records of the models present
// in this build in the catalogue's fixed order and removes them in reverse at unload.
//
// The model files hold constant data only, so no order of static initialisers that a linker
// may choose matters: this file's one start-up object is the only code that runs, and what
// its first attach reads (the descriptors, the slots below, the host binding's state) is all
// constant-initialised. A model whose file is not in the build has no descriptor: its weak
// reference stays null and it does not attach.
#include <cstdint>
#include <type_traits>

#include "framework/record.h"
#include "models/kit/catalogue.h"
#include "models/kit/descriptor.h"
#include "models/kit/model.h"
#include "netlist/transform.h"

namespace qvn::kit {

#ifdef _WIN32
#define QVN_KIT_OPTIONAL __attribute__((weak))
#else
// Hidden, so that an absent model resolves to null in this library and is never looked up
// in the host process.
#define QVN_KIT_OPTIONAL __attribute__((weak, visibility("hidden")))
#endif

#define QVN_KIT_OPTIONAL_MODEL(name) extern const ModelDescriptor k##name QVN_KIT_OPTIONAL;
QVN_CATALOGUE(QVN_KIT_OPTIONAL_MODEL)
#undef QVN_KIT_OPTIONAL_MODEL

// A descriptor is plain constant data: nothing to run before the first attach, nothing to
// undo at exit.
static_assert(std::is_trivially_destructible_v<ModelDescriptor>);
static_assert(std::is_trivially_copyable_v<ModelDescriptor>);

// Each model's own class, K followed by the element name.
#define QVN_KIT_MODEL_CLASS(name) \
    class K##name final : public KKitModelOf<k##name> {};
QVN_CATALOGUE(QVN_KIT_MODEL_CLASS)
#undef QVN_KIT_MODEL_CLASS

namespace {

// One model's place in the start-up: its descriptor (null when absent) and what is built.
struct Slot {
    const ModelDescriptor* descriptor;
    KElementRecord* (*build)(const ModelDescriptor&, KKitTables*&);
    KKitTables* tables;
    KElementRecord* record;
};

// The tables first, published to the model class, then the record, which attaches last.
template <class K>
KElementRecord* BuildRecord(const ModelDescriptor& d, KKitTables*& tables)
{
    tables = new KKitTables(d);
    K::g_ParamDefs = tables->ParamDefs();
    K::g_OpPointTable = tables->OpPointTable();
    K::g_InternalNames = d.internalNames.data();
    const RecordValues& r = d.record;
    return new KConcreteEleRecord<K>(r.numbNodes, r.numbParamDefs, r.elementType, r.categoryPath, r.symbolName,
                                     r.description, r.vendor, r.auxKind, r.elementFlags, r.numbInternalNames,
                                     r.auxValue, r.comment);
}

#define QVN_KIT_SLOT(name) {&k##name, &BuildRecord<K##name>, nullptr, nullptr},
constinit Slot g_Slots[] = {QVN_CATALOGUE(QVN_KIT_SLOT)};
#undef QVN_KIT_SLOT
static_assert(sizeof g_Slots / sizeof g_Slots[0] == static_cast<size_t>(kCatalogueSize));

class KStartUp {
public:
    KStartUp()
    {
        for (Slot& s : g_Slots) {
            if (!s.descriptor) continue;
            // A record that cannot be built is not offered; the start-up goes on.
            try {
                s.record = s.build(*s.descriptor, s.tables);
            } catch (...) {
                delete s.tables;
                s.tables = nullptr;
            }
        }
        // The translation for VORAN joins once the records are in the host's catalogue.
        StartNetlistExport();
    }
    ~KStartUp()
    {
        StopNetlistExport();
        // Last to first: each record removes itself from the host, then its tables go.
        for (auto s = std::rbegin(g_Slots); s != std::rend(g_Slots); ++s) {
            delete s->record;
            s->record = nullptr;
            delete s->tables;
            s->tables = nullptr;
        }
    }
    KStartUp(const KStartUp&) = delete;
    KStartUp& operator=(const KStartUp&) = delete;
};

KStartUp g_StartUp;

}  // namespace

}  // namespace qvn::kit
