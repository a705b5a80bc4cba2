/*
 * Implements the transform call protocol and the one registered transform object. Transform
 * forwards to TransformEx, which installs the per-call sink, current item, context and option set,
 * runs DoTransform and clears that state again. KTransformObjImp's DoTransform builds the target
 * through TransformItems, which tries TransformPair, then a merged item, then the source alone.
 * Every item made during a call is held in m_garbage and deleted when the call ends.
 * StartNetlistExport finds or creates the transformer and registers one object with it, and
 * StopNetlistExport tears both down in reverse order.
 */
#include "netlist/transform.h"

#include <stdexcept>

#include "foundation/module.h"
#include "foundation/textbuf.h"
#include "netlist/item_sites.h"
#include "netlist/nethelpers.h"

namespace qvn {

namespace {
// Passed as the element name under which the object registers with the transformer.
constexpr const char* kTransformerName = "QDX_TO_VORAN";
constexpr const char* kModelName = "First_Model_Name_Here";

// Built at start-up by the kit's one start-up object, never by a static constructor.
constinit KTransformerHandle* g_Handle = nullptr;
// Either a transformer found in the host or the one g_Handle owns, so it is only cleared here and
// never deleted.
constinit IKItemTransformer* g_Transformer = nullptr;
constinit KTransformObjImp_basic_VORAN* g_Object = nullptr;
}  // namespace

// The sink stays null without a context; there is no model, extra is 0 and the target simulator
// keeps its previous value.
HRESULT KTransformObject::Transform(IKNetlistItem* source, IKNetlistItem** out, IKTransformContext* context)
{
    ITransformClient* sink = nullptr;
    if (context) context->GetClient(&sink);
    return TransformEx(source, out, nullptr, 0, context, sink, nullptr);
}

// Returns S_FALSE while no exception text has been stored; the pointer stays valid until
// m_lastError next changes.
HRESULT KTransformObject::GetErrorText(const char** out)
{
    if (m_lastError.empty()) return S_FALSE;
    *out = m_lastError.c_str();
    return S_OK;
}

HRESULT KTransformObject::TransformEx(IKNetlistItem* source, IKNetlistItem** out, IKNetlistItem* model,
                                      int32_t extra, IKTransformContext* context, ITransformClient* sink,
                                      const char* simulator)
{
    // Restored only on the failure path below, so a failed call leaves the caller's earlier sink
    // in place.
    ITransformClient* const saved = m_sink;
    try {
        m_sink = sink;
        if (simulator) m_targetSimulator = simulator;
        // The model, when given, is what GetCurrentSource reports during the call.
        m_currentItem = model ? model : source;
        m_context = context;
        m_optionSet = nullptr;
        if (context) context->GetOptionSet(&m_optionSet);
        const bool made = DoTransform(source, out, model, extra);
        m_currentItem = nullptr;
        m_context = nullptr;
        m_optionSet = nullptr;
        return made ? S_OK : E_FAIL;
    } catch (const std::exception& e) {
        // Stores the exception text for GetErrorText; an exception of any other type leaves the
        // earlier text in place.
        m_lastError = e.what();
    } catch (...) {
    }
    m_currentItem = nullptr;
    m_context = nullptr;
    m_optionSet = nullptr;
    m_sink = saved;
    return E_FAIL;
}

void KTransformObject::ReportError(const char* text)
{
    if (m_sink) m_sink->OnError(text);
}

void KTransformObject::ReportWarning(const char* text)
{
    if (m_sink) m_sink->OnWarning(text);
}

// DoTransform empties m_garbage at the end of each call, so the check expects nothing left here;
// any leftover is still deleted.
KTransformObjImp::~KTransformObjImp()
{
    DebugCheck(m_garbage.empty(), sites::kTransformGarbage);
    for (KNetlistItem* item : m_garbage) delete item;
}

// Takes ownership of the item: one without netlist data is deleted at once and null is returned;
// any other is deleted when DoTransform ends, so callers must not delete it.
KNetlistItem* KTransformObjImp::Keep(KNetlistItem* item)
{
    if (!item) return nullptr;
    if (!item->GetNetlistData()) {
        delete item;
        return nullptr;
    }
    m_garbage.push_back(item);
    return item;
}

bool KTransformObjImp::DoTransform(IKNetlistItem* source, IKNetlistItem** out, IKNetlistItem* model, int32_t extra)
{
    // Without an out pointer nothing is built and *out is never touched.
    if (!out) return false;
    *out = nullptr;
    bool made = false;
    try {
        // A null source throws invalid_argument inside TransformItems; the catch below reports it
        // through the sink as "error: ..." rather than failing the host call.
        if (KNetlistItem* item = TransformItems(source, model, extra)) {
            if (item->GetItemType() == IKNetlistItem::IT_Subcircuit) {
                int32_t sourceNodes = 0;
                source->GetNodeCount(&sourceNodes);
                // Node i takes the source's node number i; nodes past the source's count get -1.
                // For example, a 2-node source and a 3-node item give n0, n1 and -1.
                for (int32_t i = 0; i < item->GetNodeCount(); ++i) {
                    int32_t number = -1;
                    if (i < sourceNodes) source->GetNodeNumber(i, &number);
                    KNodeVal node = item->GetNode(i);
                    node.SetData(number);
                    item->SetNode(i, node);
                }
            }
            // The caller receives its own reference, since the KNetlistItem wrapper is deleted
            // with the rest of m_garbage below.
            item->Item()->AddRef();
            *out = item->Item();
            made = true;
        }
    } catch (const std::exception& e) {
        KTextBuffer<char, 256> text;
        text.Format("error: %s", e.what());
        ReportError(text);
    }
    // Runs on success and on error alike, so m_garbage is empty between calls.
    for (KNetlistItem* item : m_garbage) delete item;
    m_garbage.clear();
    return made;
}

KNetlistItemHolder::~KNetlistItemHolder()
{
    // Releases each slot that is set; the word fields own nothing.
    for (IKNetlistItem* item : {m_pItem1, m_pItem2, m_pItem3, m_pItem4, m_pItem5, m_pItem6, m_pItem7, m_pItem8, m_pItem9})
        if (item) item->Release();
}

// The default declines every pair, so TransformItems falls back to merging.
KNetlistItem* KTransformObjImp::TransformPair(KNetlistItem&, KNetlistItem&, int32_t) { return nullptr; }

KNetlistItem* KTransformObjImp::TransformItems(IKNetlistItem* source, IKNetlistItem* model, int32_t extra)
{
    if (!source) throw std::invalid_argument("no source item");
    KNetlistItem s(source, kCopyAll);
    if (model) {
        KNetlistItem m(model, kCopyAll);
        if (KNetlistItem* r = TransformPair(s, m, extra)) return r;
        KNetlistItemHolder holder;
        // The merged item is held in the holder's first slot and released when the holder leaves
        // scope, after TransformItem has copied it.
        if (SUCCEEDED(MergeItems(source, model, &holder.m_pItem1)) && holder.m_pItem1) {
            KNetlistItem c(holder.m_pItem1, kCopyAll);
            return TransformItem(c);
        }
    }
    return TransformItem(s);
}

// Returns null when the copy has no netlist data, because Keep then deletes it; otherwise the copy
// is completed with model defaults and marked as an instance.
KNetlistItem* KTransformObjImp::NewTargetItem(const KNetlistItem& source, int32_t copyFlags)
{
    KNetlistItem* item = Keep(new KNetlistItem(source, copyFlags | kCopyNames));
    if (!item) return nullptr;
    CompleteModel(item);
    item->SetItemType(IKNetlistItem::IT_Instance);
    return item;
}

KTransformObjImp_basic_VORAN::KTransformObjImp_basic_VORAN(IKItemTransformer* owner, const char* elementName)
    : m_elementName(elementName ? elementName : "")
{
    // Messages go to the dropping client until a call supplies its own sink.
    m_sink = &m_client;
    if (owner) {
        owner->RegisterTransformObject(m_elementName.c_str(), this);
        m_owner = owner;
    }
}

KTransformObjImp_basic_VORAN::~KTransformObjImp_basic_VORAN()
{
    // A transformer that outlives the library must not keep a pointer into it.
    if (m_owner) m_owner->RegisterTransformObject(m_elementName.c_str(), nullptr);
}

std::string VoranLoadLine(const char* folder)
{
    // A null folder gives a path that starts at "/"; the slash conversion covers only the folder
    // part, before the fixed file name is appended.
    std::string line = "#load \"" + std::string(folder ? folder : "");
    SlashesForward(line);
    return line + "/" + "TovelPDK_VORAN" + ".dll" + "\"" + " TYPE=MODEL INITFUNCTION=init_model_c";
}

KNetlistItem* KTransformObjImp_basic_VORAN::TransformItem(KNetlistItem& source)
{
    const std::string line = VoranLoadLine(LibraryFolder(ThisModule()));
    // Added under the key "#LOAD" once, however many items are transformed.
    AddUniqueHeaderLineForItem("#LOAD", line.c_str());
    KNetlistItem* item = NewTargetItem(source, kCopyAll);
    if (!item) return nullptr;
    // Removes the ID parameter, then adds one unnamed parameter carrying the IGNOREBUILTINETPARAMS
    // text.
    item->TakeParam("ID");
    item->AddParam("", KVarData("IGNOREBUILTINETPARAMS"));
    return item;
}

KTransformerHandle::KTransformerHandle(const char* name, IKItemTransformer** out)
{
    *out = FindItemTransformer(name);
    // A found transformer is not owned, so the destructor leaves it alone.
    if (*out) return;
    try {
        m_owned = new KItemTransformer(name, 0);
        *out = m_owned;
    } catch (const std::exception&) {
        // If creation throws, *out keeps the null lookup result and nothing is owned.
        m_owned = nullptr;
    }
}

KTransformerHandle::~KTransformerHandle() { delete m_owned; }

const char* PdkName() { return "Tovel_PDK"; }

const char* TransformObjectClassName(IKTransFormObject* object)
{
    // Only objects built on KTransformObject can name their class; any other gets the interface
    // name.
    if (auto* own = dynamic_cast<KTransformObject*>(object)) return own->ClassName();
    return "IKTransFormObject";
}

void StartNetlistExport()
{
    // Repeated calls do nothing while a handle exists.
    if (g_Handle) return;
    try {
        g_Handle = new KTransformerHandle(kTransformerName, &g_Transformer);
        if (g_Transformer) g_Object = new KTransformObjImp_basic_VORAN(g_Transformer, kModelName);
    } catch (const std::exception&) {
    }
}

void StopNetlistExport()
{
    // The object goes first, so its destructor unregisters from a transformer that deleting the
    // handle may destroy.
    delete g_Object;
    g_Object = nullptr;
    delete g_Handle;
    g_Handle = nullptr;
    g_Transformer = nullptr;
}

}  // namespace qvn
