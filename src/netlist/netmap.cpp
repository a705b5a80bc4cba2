/*
 * Gives the transform object its readers of the transform context and the environment, its option
 * readers and header helpers, and the factories that make new netlist items. The context readers
 * fall back to fixed defaults when there is no context or a call does not succeed. Each factory
 * builds a KNetlistItem, passes it through Keep, and then sets its item type to instance, block or
 * subcircuit. The file also turns phases into delays, reads "V(n)" and "In(name)" texts, and
 * implements two small interface objects whose AddRef and Release return fixed counts.
 */
#include "netlist/netmap.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/module.h"
#include "foundation/numeric.h"
#include "foundation/textbuf.h"
#include "netlist/item_sites.h"
#include "netlist/nethelpers.h"
#include "netlist/scanner.h"
#include "netlist/extraction/simoptions.h"
#include "netlist/transform.h"

namespace qvn {

// Adds the target simulator's default parameters to a model item, but only those for which the
// item has no valid value yet. For HSpice the model name gets a level suffix, so definition "NMOS"
// at level 49.0 asks for "NMOS_L49"; level 0 adds no suffix. When FindLevel fails, no defaults are
// read at all.
void KTransformObject::CompleteModel(KNetlistItem* item)
{
    if (m_targetSimulator.empty() || !item || !item->Item()) return;
    ISimulatorDefaultValues* defaults = nullptr;
    if (FAILED(GetSimulatorDefaultValuesA(m_targetSimulator.c_str(), &defaults)) || !defaults) return;
    KTextBuffer<char, 256> model(true);
    model.Format("%s", item->GetDefinitionName() ? item->GetDefinitionName() : "");
    bool refused = false;
    if (_stricmp(m_targetSimulator.c_str(), "HSpice") == 0) {
        double level = 0.0;
        refused = !FindLevel(item->Item(), true, level);
        if (!refused && level > 0.0) model.AppendFormat("_L%d", static_cast<int>(TruncateToInt32(level)));
    }
    KVarParam* params = nullptr;
    int32_t count = 0;
    if (!refused) defaults->GetDefaults(model, &params, &count);
    for (int32_t i = 0; params && i < count; ++i) {
        const char* name = nullptr;
        params[i].GetName(&name);
        if (!item->GetParamValue(name).IsValid()) item->AddParamObj(params[i]);
    }
    defaults->Release();
}

double KTransformObject::GetContextTemperature()
{
    double t = 298.15;
    if (m_context) m_context->GetTemperature(&t);
    return t;
}

double KTransformObject::GetContextFrequency()
{
    double f = 1e9;
    if (m_context) m_context->GetFrequency(&f);
    return f;
}

namespace {
IKEnvironmentData* EnvironmentOf(IKTransformContext* context)
{
    IUnknown* object = nullptr;
    if (!context || context->GetEnvironment(&object) != S_OK || !object) return nullptr;
    IKEnvironmentData* data = nullptr;
    if (FAILED(object->QueryInterface(kIID_IKEnvironmentData, reinterpret_cast<void**>(&data)))) data = nullptr;
    return data;
}
}  // namespace

// The variable "_TEMPK" is read first and the environment's noise temperature is read after it, so
// when the environment gives one it wins; 290 is used only when neither is given.
double KTransformObject::GetKelvinTemperature()
{
    double t = 290.0;
    if (!m_context) return t;
    IKVariableReader* reader = nullptr;
    if (m_context->GetVariableReader(&reader) == S_OK && reader) reader->ReadVariable("_TEMPK", &t, 1);
    if (IKEnvironmentData* env = EnvironmentOf(m_context)) {
        double u = 290.0;
        if (env->GetNoiseTemperature(&u) == S_OK) t = u;
        env->Release();
    }
    return t;
}

// The default 1e-6 is replaced only when the environment answers S_OK.
double KTransformObject::GetEnvironmentReal()
{
    double v = 1e-6;
    if (IKEnvironmentData* env = EnvironmentOf(m_context)) {
        double u = v;
        if (env->GetReal(&u) == S_OK) v = u;
        env->Release();
    }
    return v;
}

// INT32_MAX is returned when there is no context or the count cannot be read.
int32_t KTransformObject::GetContextCount()
{
    int32_t n = 0;
    if (!m_context || FAILED(m_context->GetCount(&n))) return 2147483647;
    return n;
}

bool KTransformObject::QueryContextFlag(int32_t value) { return m_context && m_context->QueryFlag(value) == S_OK; }

IKNetlistItem* KTransformObject::GetContextItem(int32_t a, int32_t b)
{
    IKNetlistItem* item = nullptr;
    if (!m_context || FAILED(m_context->GetItem(a, b, &item))) return nullptr;
    return item;
}

int32_t KTransformObject::GetContextIndex(const std::vector<double>& values)
{
    int32_t n = 0;
    if (m_context) m_context->GetIndexFor(&n, values.data(), static_cast<int32_t>(values.size()), 0);
    return n;
}

// Looks up the variable "definition.id" or "definition.id.suffix" in the context. For definition
// "R", id "R1" and suffix "R", a known "R.R1.R" gives its number; an unknown one gives the text
// "R_R1_R". The result is invalid without a context or a current item.
KVarData KTransformObject::GetVariableValue(const char* suffix)
{
    if (!m_context || !m_currentItem) return KInvalidVarData();
    const char* definition = nullptr;
    const char* id = nullptr;
    m_currentItem->GetDefinitionName(&definition);
    m_currentItem->GetId(&id);
    std::string name = std::string(definition ? definition : "") + "." + (id ? id : "");
    if (suffix) name += std::string(".") + suffix;
    double v = 0.0;
    if (m_context->GetVariable(name.c_str(), &v) == S_OK) return KVarData(v);
    for (char& c : name)
        if (c == '.') c = '_';
    return KVarData(name);
}

// The index is 1-based. When the sweep list cannot be read, the context frequency is used if it is
// positive, otherwise 1e9. An index outside 1..count, or an entry without a sweep object, also
// gives 1e9.
KVarData KTransformObject::GetSweepValue(int32_t index)
{
    // Without a context there is no sweep: the default frequency.
    if (!m_context) return KVarData(1e9);
    void* list = nullptr;
    int32_t count = 0;
    if (FAILED(m_context->GetSweepList(&list, &count))) {
        double f = 0.0;
        if (m_context->GetFrequency(&f) == S_OK && f > 0.0) return KVarData(f);
        return KVarData(1e9);
    }
    if (count >= 1 && index >= 1 && index <= count && list) {
        IKSweepEntry* object = nullptr;
        // The list is read as an array of entry pointers, so index 1 is element 0.
        m_context->GetSweepObject(static_cast<void**>(list)[index - 1], &object);
        if (object) {
            int32_t n = 0;
            object->GetSweepNumber(&n);
            char text[64];
            // Sweep number 2 gives the expression text "QVN_SWP_VAR_2[QVN_SWP_INDX]".
            std::snprintf(text, sizeof text, "QVN_SWP_VAR_%d[QVN_SWP_INDX]", n);
            return KVarData(text);
        }
    }
    return KVarData(1e9);
}

// Header lines are keyed by the current item's definition name, or by an empty name when it has
// none.
void KTransformObject::AddUniqueHeaderLineForItem(const char* key, const char* text)
{
    if (!m_currentItem || !m_owner) return;
    const char* definition = nullptr;
    m_currentItem->GetDefinitionName(&definition);
    m_owner->AddUniqueHeaderLine(definition ? definition : "", key, text);
}

HRESULT KTransformObject::AddHeaderLineOnceForItem(const char* key, const char* text)
{
    // Without a current item or an owner nothing is added, and 0 (S_OK) is returned.
    if (!m_currentItem || !m_owner) return 0;
    const char* definition = nullptr;
    m_currentItem->GetDefinitionName(&definition);
    return m_owner->AddHeaderLineOnce(definition ? definition : "", key, text);
}

bool KTransformObject::GetBoolOption(const char* name, bool* out) { return qvn::GetBoolOption(m_optionSet, name, out); }

bool KTransformObject::GetIntOption(const char* name, int32_t* out) { return qvn::GetIntOption(m_optionSet, name, out); }

bool KTransformObject::GetRealOption(const char* name, double* out)
{
    return qvn::GetRealOption(m_optionSet, name, out);
}

// The returned pointer refers to a function-static string, so it holds only until the next call
// overwrites it. On failure *out is left untouched.
bool KTransformObject::GetStringOption(const char* name, const char** out)
{
    static std::string s_Text;
    s_Text.clear();
    if (!qvn::GetStringOption(m_optionSet, name, &s_Text)) return false;
    *out = s_Text.c_str();
    return true;
}

namespace {
// Puts fileName in the folder of the module that holds this code; a null name is treated as empty.
std::string BesideLibrary(const char* fileName)
{
    char folder[MAX_PATH] = {};
    GetModuleFileNameA(ThisModule(), folder, MAX_PATH - 1);
    PathRemoveFileSpecA(folder);
    char path[MAX_PATH] = {};
    PathCombineA(path, folder, fileName ? fileName : "");
    return path;
}
}  // namespace

// E_FAIL when there is no owner to add the file to.
HRESULT KTransformObject::AddModelFileBesideLibrary(const char* fileName)
{
    return m_owner ? m_owner->AddModelFile(BesideLibrary(fileName).c_str()) : E_FAIL;
}

HRESULT KTransformObject::AddModelFilePairBesideLibrary(const char* fileName, const char* second)
{
    return m_owner ? m_owner->AddModelFilePair(BesideLibrary(fileName).c_str(), second) : E_FAIL;
}

namespace {
// Starts from kCopyAll, clears the removed bits and then sets the added ones, so a bit that is
// both removed and added ends up set.
int32_t Flags(int32_t removed, int32_t added) { return (kCopyAll & ~removed) | added; }
}  // namespace

namespace {
// The item data of an item that the context lends, as an element is netlisted with its ID
// kept and no port index: an instance with the item's names, nodes, children and
// parameters, but the element's "NCONN" and "PORT_NAME".
void AsElementItemData(KNetlistItem& step)
{
    step.SetItemType(IKNetlistItem::IT_Instance);
    KNetlistItemData* data = step.GetNetlistData();
    if (!data) return;
    // Walks backwards so that removing a parameter does not shift the indices still to be visited.
    for (int32_t i = data->ParamCount() - 1; i >= 0; --i) {
        const std::string name = data->Params()[static_cast<size_t>(i)].Name();
        if (name == "NCONN" || name == "PORT_NAME") data->RemoveParam(i);
    }
    // Unset values and empty texts are parameters of the element too: none is dropped.
    step.IndexParams();
}
}  // namespace

// The borrowed context item is copied whole into a stack item. That item is recast as an element,
// and then copied again into the heap item that is returned.
KNetlistItem* KTransformObjImp::NewItemFromContext(int32_t a, int32_t b)
{
    IKNetlistItem* item = GetContextItem(a, b);
    if (!item) return nullptr;
    KNetlistItem step(IKNetlistItem::IT_Instance);
    if (!step.GetNetlistData()) return nullptr;
    step.AddElement(item, kCopyAll);
    AsElementItemData(step);
    return Keep(new KNetlistItem(step, kCopyAll));
}

KNetlistItem* KTransformObjImp::NewItem(const char* definitionName, const char* id, int32_t nodeCount)
{
    return Keep(new KNetlistItem(IKNetlistItem::IT_Instance, definitionName, id, nodeCount));
}

KNetlistItem* KTransformObjImp::NewBlankItem() { return Keep(new KNetlistItem(IKNetlistItem::IT_Block, "", "", 0)); }

KNetlistItem* KTransformObjImp::NewType4Item(const char* id, int32_t nodeCount)
{
    return Keep(new KNetlistItem(IKNetlistItem::IT_Subcircuit, "X", id, nodeCount));
}

// The defaults are filled in before the type is set to instance, so CompleteModel sees the item as
// copied.
KNetlistItem* KTransformObjImp::NewTargetItemEx(const KNetlistItem& source, int32_t removed, int32_t added)
{
    KNetlistItem* item = Keep(new KNetlistItem(source, Flags(removed, added)));
    if (!item) return nullptr;
    CompleteModel(item);
    item->SetItemType(IKNetlistItem::IT_Instance);
    return item;
}

// When out is given, it receives the underlying host item with an extra reference, which the
// caller must release.
KNetlistItem* KTransformObjImp::NewType2Copy(const KNetlistItem& source, IKNetlistItem** out, int32_t removed,
                                             int32_t added)
{
    KNetlistItem* item = Keep(new KNetlistItem(source, Flags(removed, added)));
    if (!item) return nullptr;
    item->SetItemType(IKNetlistItem::IT_Block);
    if (out) {
        item->Item()->AddRef();
        *out = item->Item();
    }
    return item;
}

// Names are copied whatever copyFlags says; then the definition name is overwritten with "X".
KNetlistItem* KTransformObjImp::NewXCopy(const KNetlistItem& source, int32_t copyFlags)
{
    KNetlistItem* item = Keep(new KNetlistItem(source, copyFlags | kCopyNames));
    if (!item) return nullptr;
    item->SetDefinitionName("X");
    item->SetItemType(IKNetlistItem::IT_Subcircuit);
    return item;
}

KNetlistItem* KTransformObjImp::NewType4Copy(const KNetlistItem& source, int32_t removed, int32_t added)
{
    KNetlistItem* item = Keep(new KNetlistItem(source, Flags(removed, added)));
    if (item) item->SetItemType(IKNetlistItem::IT_Subcircuit);
    return item;
}

// Phases beyond ±360 lose their whole turns, keeping their sign; a negative phase is then shifted
// into [0, 360). The delay makes up the gap to 180 or to 360, and *phase becomes that target. At 1
// GHz, -90 becomes 270, giving a delay of 90/(360e9) = 0.25 ns and phase 0; 45 gives 0.375 ns and
// phase 180. Near 0 or 360 the delay is 0 and *phase is left as it was, so 720 stays 720.
bool PhaseToDelay(const double* frequency, double* phase, double* delay)
{
    static const double s_Half = 180.0 + 1e-12;
    static const double s_Full = 360.0 - 1e-12;
    double p = *phase;
    if (p < -360.0 || p > 360.0) {
        const double turns = p / 360.0;
        p = (turns - std::trunc(turns)) * 360.0;
    }
    if (p < 0.0) p += 360.0;
    if (p < 1e-12) {
        *delay = 0.0;
    } else if (p < s_Half) {
        *delay = (180.0 - p) / (360.0 * *frequency);
        *phase = 180.0;
    } else if (p < s_Full) {
        *delay = (360.0 - p) / (360.0 * *frequency);
        *phase = 0.0;
    } else {
        *delay = 0.0;
    }
    return true;
}

namespace {
using scan::AcceptAny;
using scan::AcceptChar;
using scan::ParseDecimal;
using scan::SkipSpaces;

// The character after white space.
bool Token(const char*& p, char c)
{
    SkipSpaces(p);
    return AcceptChar(p, c);
}
}  // namespace

// Blanks are allowed before each token, so "  V ( 12 )" gives 12. strtoll also accepts a sign, as
// in "V(-3)". Text after ")" is not examined. *out is written only on success.
bool ParseVoltageRef(const char* text, int* out)
{
    if (!text) return false;
    const char* p = text;
    int32_t n = 0;
    if (!Token(p, 'V') || !Token(p, '(')) return false;
    SkipSpaces(p);
    if (!ParseDecimal(p, n) || !Token(p, ')')) return false;
    *out = n;
    return true;
}

// "I2(R1)" gives 2 and "R1", and blanks may stand between the tokens. The name ends at ")", at a
// blank or at the end of the text, and an empty name is rejected. Both outputs are written only
// after the closing ")" has been read.
bool ParseCurrentRef(const char* text, std::string* name, int* out)
{
    if (!text) return false;
    const char* p = text;
    int32_t n = 0;
    if (!Token(p, 'I')) return false;
    SkipSpaces(p);
    if (!ParseDecimal(p, n) || !Token(p, '(')) return false;
    SkipSpaces(p);
    const char* begin = p;
    while (*p != ')' && !scan::IsSpace(*p) && AcceptAny(p)) {
    }
    if (p == begin) return false;
    std::string found(begin, p);
    if (!Token(p, ')')) return false;
    *out = n;
    *name = found;
    return true;
}

namespace {
// A request for the class's own IID or for IUnknown returns self with a reference added; any other
// request clears *out and gives E_NOINTERFACE. A null out is reported at the given site and gives
// E_POINTER.
HRESULT QueryOwn(IUnknown* self, const GUID& own, REFIID riid, void** out, const CheckSite& site)
{
    if (!Check(out != nullptr, site)) return E_POINTER;
    if (riid == own || riid == kIID_IUnknown) {
        self->AddRef();
        *out = self;
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}
}  // namespace

HRESULT CFileTagList::QueryInterface(REFIID riid, void** out)
{
    return QueryOwn(this, kIID_CFileTagList, riid, out, sites::kFileTagListQueryOut);
}

HRESULT CFileTagList::GetTagCount(int32_t* out)
{
    if (!out) return E_POINTER;
    *out = static_cast<int32_t>(m_tags.size());
    return S_OK;
}

// The returned pointers point into the stored strings and stay valid only while the tag list is
// left unchanged.
HRESULT CFileTagList::GetTag(int32_t index, const char** first, const char** second)
{
    if (!first || !second) return E_POINTER;
    if (index < 0 || index >= static_cast<int32_t>(m_tags.size())) return E_INVALIDARG;
    *first = m_tags[index].first.c_str();
    *second = m_tags[index].second.c_str();
    return S_OK;
}

// Only ids 1 and 2 are known; any other id leaves both settings as they are and gives S_FALSE.
HRESULT CFileTagList::SetSetting(int32_t id, int32_t value)
{
    if (id == 1) m_setting1 = value;
    else if (id == 2) m_setting2 = value;
    else return S_FALSE;
    return S_OK;
}

// For an unknown id, *out is not written and S_FALSE is returned.
HRESULT CFileTagList::GetSetting(int32_t id, int32_t* out)
{
    if (!out) return E_POINTER;
    if (id == 1) *out = m_setting1;
    else if (id == 2) *out = m_setting2;
    else return S_FALSE;
    return S_OK;
}

HRESULT CFileTagList::RemoveAllTags()
{
    m_tags.clear();
    return S_OK;
}

// A null text becomes an empty string through the SFileTag constructor.
void CFileTagList::AppendTag(const char* first, const char* second)
{
    m_tags.emplace_back(first, second);
}

HRESULT CValueHolder::QueryInterface(REFIID riid, void** out)
{
    return QueryOwn(this, kIID_CValueHolder, riid, out, sites::kValueHolderQueryOut);
}

// Only index 0 holds a value; any other index gives S_FALSE and changes nothing.
HRESULT CValueHolder::SetValue(int32_t index, double value)
{
    if (index != 0) return S_FALSE;
    m_value = value;
    return S_OK;
}

HRESULT CValueHolder::GetValue(int32_t index, double* out)
{
    // A null out is answered with S_FALSE, not E_POINTER.
    if (index != 0 || !out) return S_FALSE;
    *out = m_value;
    return S_OK;
}

}  // namespace qvn
