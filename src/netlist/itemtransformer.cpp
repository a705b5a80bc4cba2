/*
 * Keeps, per transformer, a registry of transform objects keyed by definition name, extractor
 * information, header lines grouped by definition, and sets of model files and file pairs.
 * TransformItem derives a lookup name from the item or its model, adjusts it for HSpice, resolves
 * it through FindTransformObject (with VA/SDD fallback entries) and hands the work to that object.
 * Header lines are read back through cursors: UseDefinition and UseHeaderKey pick what is shown,
 * ResetHeaderLines starts a pass, and GetNextHeaderLine yields one line per call. Entries added
 * while SetRegisterTemporary is on can later be purged. Free functions reach every registered
 * transformer through the factory collection and load header lines from a file beside a module.
 */
#include "netlist/itemtransformer.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "foundation/convert.h"
#include "foundation/hostbind.h"
#include "netlist/extinfo.h"
#include "netlist/nethelpers.h"
#include "netlist/netitem.h"
#include "netlist/transform.h"

namespace qvn {

namespace {

// Null becomes the empty string, so every map key built from a C string is defined even for null
// input.
std::string Text(const char* text) { return text ? text : ""; }

// ASCII-only upper-casing; bytes outside a–z are left as they are, so the locale plays no part.
std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The defaults answered when no information is registered: immutable, one per kind.
const KExtractorInfo& DefaultExtractorInfo(int32_t kind)
{
    // Function-local statics are built once on first use and returned by reference, so
    // GetExtractorInfo can hand out a pointer that outlives the call; any kind other than
    // netlister or open gets s_Default.
    static const KExtractorInfo s_Default;
    static const KExtractorInfo s_Netlister = [] {
        KExtractorInfo i;
        i.SetKind(kExtractNetlister);
        return i;
    }();
    static const KExtractorInfo s_Open = [] {
        KExtractorInfo i;
        i.SetKind(kExtractOpen);
        return i;
    }();
    if (kind == kExtractNetlister) return s_Netlister;
    if (kind == kExtractOpen) return s_Open;
    return s_Default;
}

bool EndsWith(const std::string& text, const char* tail)
{
    // The size check keeps the subtraction from wrapping; e.g. "A:PROC" (6) against ":PROC" (5)
    // compares from offset 1.
    const size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

}  // namespace

// Every cursor starts at the end of its container, so GetNextHeaderLine answers S_FALSE until
// ResetHeaderLines, and the first FindTransformObject does a real search.
KItemTransformer::KItemTransformer(const char* name, int32_t word)
    : KItemTransformerBase(name, word), m_name(Text(name)), m_lookup(m_objects.end()), m_rangeEnd(m_lines.end()),
      m_lineCursor(m_lines.end()), m_definitionCursor(m_usedDefinitions.end())
{
    AttachToHost();
}

KItemTransformer::~KItemTransformer()
{
    m_parent = nullptr;
    m_context = nullptr;
    m_objects.clear();
    m_extractorInfo.clear();
    m_keys.clear();
    m_lines.clear();
    m_usedDefinitions.clear();
    m_definitionsWithLines.clear();
    m_modelFiles.clear();
    m_pairs.clear();
}

// Always fails; callers reach the interface through GetInterface instead.
HRESULT KItemTransformer::QueryInterface(REFIID, void**) { return E_FAIL; }

HRESULT KItemTransformer::GetInterface(IKItemTransformer** out)
{
    *out = static_cast<IKItemTransformer*>(this);
    return S_OK;
}

HRESULT KItemTransformer::GetExtractorInfo(const char* name, const IKExtractorInfo** out)
{
    *out = nullptr;
    // The parent is asked only when the name is absent here; a name registered with null info
    // returns S_OK with null, skips the parent and falls to the default. The default is the
    // netlister kind if any header line was ever added for that definition, the open kind for
    // names ending ":PROC", otherwise the plain default; the call always succeeds.
    HRESULT hr = FindExtractorInfo(name, out);
    if (hr == S_FALSE && m_parent) m_parent->GetExtractorInfo(name, out);
    if (*out) return S_OK;
    const std::string n = Text(name);
    int32_t kind = kExtractDefault;
    if (m_definitionsWithLines.count(n)) kind = kExtractNetlister;
    else if (n.size() >= 5 && EndsWith(n, ":PROC")) kind = kExtractOpen;
    *out = &DefaultExtractorInfo(kind);
    return S_OK;
}

HRESULT KItemTransformer::GetFlag(int32_t index, int32_t* out)
{
    // Only index 0 is known: whether the last FindTransformObject resolved through a fallback
    // entry.
    if (index != 0) return S_FALSE;
    *out = m_fallBack ? 1 : 0;
    return S_OK;
}

HRESULT KItemTransformer::GetName(const char** out)
{
    *out = m_name.c_str();
    return S_OK;
}

HRESULT KItemTransformer::ClearNameSets()
{
    // Header lines themselves are kept; the cursors are reset because clearing the set invalidates
    // m_definitionCursor.
    m_keys.clear();
    m_usedDefinitions.clear();
    m_definitionCursor = m_usedDefinitions.end();
    m_lineCursor = m_rangeEnd = m_lines.end();
    return S_OK;
}

HRESULT KItemTransformer::Transform(IKNetlistItem* item, IKNetlistItem** out)
{
    return TransformItem(item, out, nullptr, 0, nullptr, nullptr);
}

bool KItemTransformer::IsLive(std::map<std::string, TransformObjData>::iterator entry) const
{
    // A name registered again with null has been withdrawn.
    return entry != m_objects.end() && entry->second.object != nullptr;
}

HRESULT KItemTransformer::FindTransformObject(const char* name, IKTransFormObject** out)
{
    m_fallBack = false;
    const std::string n = Text(name);
    // m_lookup caches the last entry found and is reused when the name matches, skipping the map
    // search on repeated look-ups.
    if (!(m_lookup != m_objects.end() && m_lookup->first == n)) m_lookup = m_objects.find(n);
    if (IsLive(m_lookup)) {
        *out = m_lookup->second.object;
        return S_OK;
    }
    auto fallBack = [&](const char* entry) {
        m_lookup = m_objects.find(entry);
        if (!IsLive(m_lookup)) return false;
        m_fallBack = true;
        *out = m_lookup->second.object;
        return true;
    };
    // Names containing ":VA:" or ":SDD:" anywhere go to "VA_MODEL_EXT"; otherwise names whose part
    // before the first colon is exactly "VA" or "SDD" go to "VA_MODEL". E.g. "VA:RES" picks
    // VA_MODEL, "X:VA:RES" picks VA_MODEL_EXT. After a fallback m_lookup holds the fallback entry,
    // so the next call with the same name searches again.
    if (n.find(":VA:") != std::string::npos || n.find(":SDD:") != std::string::npos)
        return fallBack("VA_MODEL_EXT") ? S_OK : S_FALSE;
    const size_t colon = n.find(':');
    if (colon != std::string::npos) {
        const std::string head = n.substr(0, colon);
        if (head == "VA" || head == "SDD") return fallBack("VA_MODEL") ? S_OK : S_FALSE;
    }
    return S_FALSE;
}

HRESULT KItemTransformer::RegisterTransformObject(const char* name, IKTransFormObject* object)
{
    // Registering again overwrites; registering null withdraws the name. Inserting into the map
    // leaves m_lookup valid.
    m_objects[Text(name)] = TransformObjData{object, m_registerTemporary};
    return S_OK;
}

HRESULT KItemTransformer::SetExtractorInfo(const char* name, const IKExtractorInfo* info)
{
    // Overwrites an existing entry, unlike AddExtractorInfoIfMissing.
    m_extractorInfo[Text(name)] = info;
    return S_OK;
}

HRESULT KItemTransformer::SetParent(IKItemTransformer* parent)
{
    m_parent = parent;
    return S_OK;
}

HRESULT KItemTransformer::GetParent(IKItemTransformer** out)
{
    *out = m_parent;
    // *out is null when no parent is set.
    return m_parent ? S_OK : E_FAIL;
}

HRESULT KItemTransformer::SetContext(IKTransformContext* context)
{
    m_context = context;
    return S_OK;
}

HRESULT KItemTransformer::ResetHeaderLines()
{
    // The line cursor stays at end so the first GetNextHeaderLine moves into the first used
    // definition's range.
    m_definitionCursor = m_usedDefinitions.begin();
    m_lineCursor = m_rangeEnd = m_lines.end();
    return S_OK;
}

HRESULT KItemTransformer::GetNextHeaderLine(const char** out)
{
    // Definitions are visited in sorted set order and each one's lines in insertion order; a line
    // is yielded when its key is empty or was chosen with UseHeaderKey. The returned text lives in
    // m_lines and stays valid until that line is purged.
    for (;;) {
        while (m_lineCursor != m_rangeEnd && m_lineCursor != m_lines.end()) {
            const CommandData& line = m_lineCursor->second;
            ++m_lineCursor;
            if (line.key.empty() || m_keys.count(line.key)) {
                *out = line.text.c_str();
                return S_OK;
            }
        }
        if (m_definitionCursor == m_usedDefinitions.end()) return S_FALSE;
        const auto range = m_lines.equal_range(*m_definitionCursor);
        ++m_definitionCursor;
        m_lineCursor = range.first;
        m_rangeEnd = range.second;
    }
}

void KItemTransformer::AddLine(const char* definition, const char* key, const char* text, bool marked)
{
    // A line needs both a definition and text; a definition alone still counts as having lines,
    // which changes the default extractor kind. A null key is stored empty, so the line is always
    // shown.
    if (text && definition)
        m_lines.emplace(definition, CommandData{Text(key), text, m_registerTemporary, marked});
    if (definition) m_definitionsWithLines.insert(definition);
}

HRESULT KItemTransformer::AddHeaderLine(const char* definition, const char* key, const char* text)
{
    AddLine(definition, key, text, false);
    return S_OK;
}

HRESULT KItemTransformer::UseHeaderKey(const char* key)
{
    m_keys.insert(Text(key));
    return S_OK;
}

HRESULT KItemTransformer::UseDefinition(const char* definition)
{
    const std::string d = Text(definition);
    // A repeated definition returns early. A name with a colon not at its end also brings in its
    // wildcard: "R:MOD" adds "R:*", "A:B:C" adds "A:B:*", while "R:" adds nothing.
    if (!m_usedDefinitions.insert(d).second) return S_OK;
    const size_t colon = d.rfind(':');
    if (colon != std::string::npos && colon + 1 < d.size()) m_usedDefinitions.insert(d.substr(0, colon + 1) + "*");
    return S_OK;
}

HRESULT KItemTransformer::TransformItem(IKNetlistItem* item, IKNetlistItem** out, IKNetlistItem* model,
                                        int32_t extra, ITransformClient* sink, const char* simulator)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    // The model, when given, decides the lookup name, and item may then be null.
    IKNetlistItem* subject = model ? model : item;
    if (!subject) return E_INVALIDARG;
    const char* definition = nullptr;
    subject->GetDefinitionName(&definition);
    char name[kNameBuffer + 1];
    // strncpy leaves no terminator when the source fills the buffer, hence the explicit one; the
    // fixed buffer lets CharUpperA and AppendLevelSuffix edit in place.
    std::strncpy(name, Text(definition).c_str(), kNameBuffer);
    name[kNameBuffer] = 0;
    // For HSpice (any case): without a model, items whose id starts with 'X' are refused; the name
    // is upper-cased; with a model its level must be found and its suffix is appended.
    if (simulator && _stricmp(simulator, "HSpice") == 0) {
        if (!model) {
            const char* id = nullptr;
            item->GetId(&id);
            if (id && id[0] == 'X') return E_INVALIDARG;
        }
        CharUpperA(name);
        if (model) {
            double level = 0.0;
            if (!FindLevel(model, false, level)) return E_INVALIDARG;
            AppendLevelSuffix(name, sizeof name, level);
        }
    }
    IKTransFormObject* object = nullptr;
    // Any miss, including a failed fallback, gives E_INVALIDARG with *out still null.
    if (FindTransformObject(name, &object) != S_OK) return E_INVALIDARG;
    return object->TransformEx(item, out, model, extra, m_context, sink, simulator);
}

HRESULT KItemTransformer::AddGlobalHeaderLine(const char* text)
{
    // "*" is the global definition that AddUniqueHeaderLine also checks; the null key keeps the
    // line always shown.
    AddHeaderLine("*", nullptr, text);
    return S_OK;
}

HRESULT KItemTransformer::AddModelFile(const char* path)
{
    // A set: duplicates are ignored and files come back in sorted order.
    m_modelFiles.insert(Text(path));
    return S_OK;
}

HRESULT KItemTransformer::HandOutPath(const std::string& stored, char* path, const char** fileName, bool networkPath)
{
    std::string text = stored;
    // E.g. "C:\models\a.lib" on host PC1 becomes "\\PC1\C$\models\a.lib" and, after the slash
    // pass, "//PC1/C$/models/a.lib"; if the computer name cannot be read, the stored path is used
    // unchanged.
    if (networkPath) {
        char computer[16] = {};
        DWORD size = sizeof computer;
        if (GetComputerNameA(computer, &size)) {
            text = "\\\\" + std::string(computer) + "\\" + stored;
            const size_t colon = text.find(':');
            if (colon != std::string::npos) text[colon] = '$';
        }
    }
    const size_t n = text.size() < kPathBuffer - 1 ? text.size() : kPathBuffer - 1;
    std::memcpy(path, text.data(), n);
    path[n] = 0;
    // *fileName points into the caller's buffer and is written only when the path does not end in
    // a backslash; otherwise it keeps the caller's value, which the wildcard step below relies on.
    if (n == 0 || path[n - 1] != '\\') *fileName = PathFindFileNameA(path);
    if (networkPath) {
        for (size_t i = 0; i < n; ++i)
            if (path[i] == '\\') path[i] = '/';
        // For a directory path with room left, a trailing '*' turns it into a wildcard.
        if (!*fileName && n < kPathBuffer - 1) {
            path[n] = '*';
            path[n + 1] = 0;
        }
    }
    return S_OK;
}

HRESULT KItemTransformer::GetNextModelFile(char* path, const char** fileName, bool* restart, bool networkPath)
{
    // The caller sets *restart to begin a pass; it is cleared here. Before the first restart
    // nothing is handed out.
    if (*restart) {
        m_fileCursor = m_modelFiles.begin();
        m_fileCursorSet = true;
        *restart = false;
    }
    if (!m_fileCursorSet || m_fileCursor == m_modelFiles.end()) return S_FALSE;
    const std::string text = *m_fileCursor++;
    return HandOutPath(text, path, fileName, networkPath);
}

bool KItemTransformer::HasLineContaining(const std::string& definition, const std::string& key) const
{
    const auto range = m_lines.equal_range(definition);
    for (auto it = range.first; it != range.second; ++it)
        if (Upper(it->second.text).find(key) != std::string::npos) return true;
    return false;
}

HRESULT KItemTransformer::AddUniqueHeaderLine(const char* definition, const char* key, const char* text)
{
    // Skips the line when a global line or one of this definition's lines already mentions key;
    // with a null key or text it is always added, and it is stored without a key so it is always
    // shown.
    if (key && text && (HasLineContaining("*", key) || (definition && HasLineContaining(definition, key))))
        return S_OK;
    AddLine(definition, nullptr, text, false);
    return S_OK;
}

HRESULT KItemTransformer::SetRegisterTemporary(bool on)
{
    // Affects only entries added afterwards.
    m_registerTemporary = on;
    return S_OK;
}

HRESULT KItemTransformer::PurgeTemporaryHeaderLines()
{
    // The cursors are reset because erased lines may have been under them.
    std::erase_if(m_lines, [](const auto& e) { return e.second.temporary; });
    return ResetHeaderLines();
}

HRESULT KItemTransformer::AddExtractorInfoIfMissing(const char* name, const IKExtractorInfo* info)
{
    // An existing entry is kept, so CopyExtractorInfoTo never overrides the target's own
    // information.
    m_extractorInfo.emplace(Text(name), info);
    return S_OK;
}

HRESULT KItemTransformer::AddHeaderLineOnce(const char* definition, const char* key, const char* text)
{
    // A duplicate is the same text and, when key is given, the same key; a null key matches any.
    // Added lines are marked for PurgeMarkedHeaderLines.
    if (!definition) return S_FALSE;
    if (text) {
        const auto range = m_lines.equal_range(definition);
        for (auto it = range.first; it != range.second; ++it)
            if (it->second.text == text && (!key || it->second.key == key)) return S_FALSE;
    }
    AddLine(definition, key, text, true);
    return S_OK;
}

HRESULT KItemTransformer::PurgeMarkedHeaderLines()
{
    std::erase_if(m_lines, [](const auto& e) { return e.second.marked; });
    return ResetHeaderLines();
}

HRESULT KItemTransformer::PurgeTemporaryTransformObjects()
{
    std::erase_if(m_objects, [](const auto& e) { return e.second.temporary; });
    // m_lookup may have pointed at an erased entry, so it is reset.
    m_lookup = m_objects.end();
    return S_OK;
}

HRESULT KItemTransformer::FindExtractorInfo(const char* name, const IKExtractorInfo** out)
{
    *out = nullptr;
    auto it = m_extractorInfo.find(Text(name));
    // A name registered with null returns S_OK with *out null.
    if (it == m_extractorInfo.end()) return S_FALSE;
    *out = it->second;
    return S_OK;
}

HRESULT KItemTransformer::AddModelFilePair(const char* path, const char* second)
{
    if (!path || !second) return E_INVALIDARG;
    m_pairs.emplace(path, second);
    return S_OK;
}

HRESULT KItemTransformer::GetNextModelFilePair(char* path, const char** fileName, const char** second,
                                               bool* restart, bool networkPath)
{
    // Same restart protocol as GetNextModelFile; *second points into the stored pair.
    if (*restart) {
        m_pairCursor = m_pairs.begin();
        m_pairCursorSet = true;
        *restart = false;
    }
    if (!m_pairCursorSet || m_pairCursor == m_pairs.end()) return S_FALSE;
    const auto& pair = *m_pairCursor++;
    *second = pair.second.c_str();
    return HandOutPath(pair.first, path, fileName, networkPath);
}

void KItemTransformer::CopyExtractorInfoTo(IKItemTransformer* other)
{
    if (!other) return;
    for (const auto& [name, info] : m_extractorInfo) other->AddExtractorInfoIfMissing(name.c_str(), info);
}

void KItemTransformer::Dump(std::ostream& out)
{
    out << m_name << "\n";
    out << "Transform Count = " << m_objects.size() << "\n";
    // Withdrawn (null) transform objects are listed too.
    for (const auto& e : m_objects) out << "  " << TransformObjectClassName(e.second.object) << "\n";
    out << "Extractor Info Count = " << m_extractorInfo.size() << "\n";
    for (const auto& e : m_extractorInfo) {
        const char* text = nullptr;
        int32_t kind = 0;
        // The const_cast is needed because the info getters are not const.
        if (auto* info = const_cast<IKExtractorInfo*>(e.second)) {
            info->GetText(&text);
            info->GetKind(&kind);
        }
        out << "  " << Text(text) << " (" << kind << ")\n";
    }
}

namespace {
IKFactoryRecordCollection<IKItemTransformer>* CachedFactory()
{
    // The factory is fetched once and reused for the life of the process.
    static IKFactoryRecordCollection<IKItemTransformer>* s_Factory = GetItemTransformerFactory();
    return s_Factory;
}

template <class F>
void ForAll(IKFactoryRecordCollection<IKItemTransformer>* factory, F f)
{
    if (!factory) return;
    // Each pass restarts the collection's enumeration; record is cleared before every Next so a
    // call that leaves it unset ends the loop.
    factory->Restart();
    IKFactoryRecord<IKItemTransformer>* record = nullptr;
    while (factory->Next(&record) == S_OK && record) {
        IKItemTransformer* t = nullptr;
        if (SUCCEEDED(record->GetInterface(&t)) && t) f(t);
        record = nullptr;
    }
}
}  // namespace

IKItemTransformer* FindItemTransformer(const char* name)
{
    IKFactoryRecordCollection<IKItemTransformer>* factory = CachedFactory();
    if (!factory) return nullptr;
    // The factory is searched by wide name; a missing factory or name gives null.
    KWideFromNarrow wide(name);
    IKFactoryRecord<IKItemTransformer>* record = nullptr;
    if (FAILED(factory->Find(wide, &record)) || !record) return nullptr;
    IKItemTransformer* t = nullptr;
    record->GetInterface(&t);
    return t;
}

void SetRegisterTemporaryForAll(bool on)
{
    static IKFactoryRecordCollection<IKItemTransformer>* s_Factory = GetItemTransformerFactory();
    ForAll(s_Factory, [on](IKItemTransformer* t) { t->SetRegisterTemporary(on); });
}

void PurgeTemporaryForAll()
{
    static IKFactoryRecordCollection<IKItemTransformer>* s_Factory = GetItemTransformerFactory();
    // Removes both temporary header lines and temporary transform objects from every transformer.
    ForAll(s_Factory, [](IKItemTransformer* t) {
        t->PurgeTemporaryHeaderLines();
        t->PurgeTemporaryTransformObjects();
    });
}

std::string PathBesideModule(HMODULE module, const char* fileName)
{
    return std::string(GetModuleFolder(module)) + "\\" + Text(fileName);
}

void SlashesForward(std::string& text)
{
    for (char& c : text)
        if (c == '\\') c = '/';
}

void ReadHeaderLines(std::istream& in, IKItemTransformer* transformer)
{
    if (!transformer) return;
    const char* transformerName = nullptr;
    transformer->GetName(&transformerName);
    const bool spectre = Text(transformerName) == "QDX_TO_SPECTRE";
    std::string definition;
    // Extraction skips whitespace including newlines, so blank lines are passed over.
    while (in.good() && !in.eof()) {
        if (!(in >> definition)) break;
        std::string rest;
        std::getline(in, rest);
        size_t p = rest.find_first_not_of(" \t\r");
        if (p == std::string::npos) {
            transformer->AddHeaderLine(definition.c_str(), nullptr, nullptr);
            continue;
        }
        const size_t keyEnd = rest.find_first_of(" \t\r", p);
        const std::string key = rest.substr(p, keyEnd == std::string::npos ? std::string::npos : keyEnd - p);
        std::string text;
        bool hasText = false;
        if (keyEnd != std::string::npos) {
            const size_t t = rest.find_first_not_of(" \t", keyEnd);
            if (t != std::string::npos) {
                text = rest.substr(t);
                if (!text.empty() && text.back() == '\r') text.pop_back();
                hasText = !text.empty();
            }
        }
        // For the QDX_TO_SPECTRE transformer backslashes in the text become forward slashes.
        if (spectre) SlashesForward(text);
        transformer->AddHeaderLine(definition.c_str(), key == "*" ? nullptr : key.c_str(),
                                   hasText ? text.c_str() : nullptr);
    }
}

KLoadHeaderLines::KLoadHeaderLines(const char* fileName, IKItemTransformer* transformer, HMODULE module)
{
    std::ifstream in(PathBesideModule(module, fileName));
    // A missing file is ignored.
    if (in) ReadHeaderLines(in, transformer);
}

AddDllDirHeaderLine::AddDllDirHeaderLine(const char* definition, const char* text, IKItemTransformer* transformer,
                                         HMODULE module)
{
    if (!transformer) return;
    std::string line = Text(text);
    if (module) {
        std::string folder = GetModuleFolder(module);
        SlashesForward(folder);
        const size_t at = line.find("$DLLDIR");
        // Only the first "$DLLDIR" (7 characters) is replaced, by the module folder with forward
        // slashes; a null text still stores an empty line.
        if (at != std::string::npos) line.replace(at, 7, folder);
    }
    transformer->AddHeaderLine(definition, nullptr, line.c_str());
}

}  // namespace qvn
