// The library's item transformer: transform objects by element name, header lines per
// definition, model files and pairs, and extractor information; the look-up of a host
// transformer by name and the header-line file reader.
#pragma once

#include <istream>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "netlist/factoryrec.h"

namespace qvn {

// One object serves both as the factory record for IKItemTransformer, built from a name and a
// word, and as that interface itself.
class KItemTransformerBase : public KFactoryRecordBase<IKItemTransformer>, public IKItemTransformer {
public:
    KItemTransformerBase(const char* name, int32_t word) : KFactoryRecordBase<IKItemTransformer>(name, word) {}
    // Reserved by the host: does nothing.
    virtual int32_t QVN_STDCALL Reserved8(int32_t, int32_t) { return 1; }
};

// Keeps its state behind one interface: transform objects by name, extractor information by name,
// header lines, used definitions, model files and file pairs. The header lines, used definitions,
// model files and pairs each have their own read cursor.
class KItemTransformer : public KItemTransformerBase {
public:
    static constexpr int kNameBuffer = 264;
    static constexpr int kPathBuffer = 260;

    // A registered transform object and whether it counts as temporary.
    struct TransformObjData {
        IKTransFormObject* object;
        bool temporary;
    };
    // One header line: its key and text, with the temporary and marked flags kept separately for
    // each line.
    struct CommandData {
        std::string key;
        std::string text;
        bool temporary;
        bool marked;
    };

    KItemTransformer(const char* name, int32_t word);
    ~KItemTransformer() override;

    // The record side.
    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    HRESULT QVN_STDCALL GetInterface(IKItemTransformer** out) override;
    using KFactoryRecordBase<IKItemTransformer>::GetName;

    HRESULT QVN_STDCALL GetExtractorInfo(const char* name, const IKExtractorInfo** out) override;
    HRESULT QVN_STDCALL GetFlag(int32_t index, int32_t* out) override;
    // Declaring this GetName would hide the record base's GetName overloads; the using-declaration
    // above keeps them callable.
    HRESULT QVN_STDCALL GetName(const char** out) override;
    HRESULT QVN_STDCALL ClearNameSets() override;
    HRESULT QVN_STDCALL Transform(IKNetlistItem* item, IKNetlistItem** out) override;
    HRESULT QVN_STDCALL FindTransformObject(const char* name, IKTransFormObject** out) override;
    HRESULT QVN_STDCALL NoOp() override { return S_OK; }
    HRESULT QVN_STDCALL RegisterTransformObject(const char* name, IKTransFormObject* object) override;
    HRESULT QVN_STDCALL SetExtractorInfo(const char* name, const IKExtractorInfo* info) override;
    HRESULT QVN_STDCALL SetParent(IKItemTransformer* parent) override;
    HRESULT QVN_STDCALL GetParent(IKItemTransformer** out) override;
    HRESULT QVN_STDCALL SetContext(IKTransformContext* context) override;
    HRESULT QVN_STDCALL ResetHeaderLines() override;
    HRESULT QVN_STDCALL GetNextHeaderLine(const char** out) override;
    HRESULT QVN_STDCALL AddHeaderLine(const char* definition, const char* key, const char* text) override;
    HRESULT QVN_STDCALL UseHeaderKey(const char* key) override;
    HRESULT QVN_STDCALL UseDefinition(const char* definition) override;
    HRESULT QVN_STDCALL TransformItem(IKNetlistItem* item, IKNetlistItem** out, IKNetlistItem* model, int32_t extra,
                                      ITransformClient* sink, const char* simulator) override;
    HRESULT QVN_STDCALL AddGlobalHeaderLine(const char* text) override;
    HRESULT QVN_STDCALL AddModelFile(const char* path) override;
    HRESULT QVN_STDCALL GetNextModelFile(char* path, const char** fileName, bool* restart, bool networkPath) override;
    HRESULT QVN_STDCALL AddUniqueHeaderLine(const char* definition, const char* key, const char* text) override;
    HRESULT QVN_STDCALL SetRegisterTemporary(bool on) override;
    HRESULT QVN_STDCALL PurgeTemporaryHeaderLines() override;
    HRESULT QVN_STDCALL AddExtractorInfoIfMissing(const char* name, const IKExtractorInfo* info) override;
    HRESULT QVN_STDCALL AddHeaderLineOnce(const char* definition, const char* key, const char* text) override;
    HRESULT QVN_STDCALL PurgeMarkedHeaderLines() override;
    HRESULT QVN_STDCALL PurgeTemporaryTransformObjects() override;
    HRESULT QVN_STDCALL FindExtractorInfo(const char* name, const IKExtractorInfo** out) override;
    HRESULT QVN_STDCALL AddModelFilePair(const char* path, const char* second) override;
    HRESULT QVN_STDCALL GetNextModelFilePair(char* path, const char** fileName, const char** second, bool* restart,
                                             bool networkPath) override;

    void CopyExtractorInfoTo(IKItemTransformer* other);
    void Dump(std::ostream& out);

private:
    using Lines = std::multimap<std::string, CommandData>;
    void AddLine(const char* definition, const char* key, const char* text, bool marked);
    bool HasLineContaining(const std::string& definition, const std::string& key) const;
    // Takes the same path, fileName and networkPath arguments as the two GetNext getters for
    // files, so both hand out a stored text the same way.
    HRESULT HandOutPath(const std::string& text, char* path, const char** fileName, bool networkPath);
    bool IsLive(std::map<std::string, TransformObjData>::iterator entry) const;

    std::string m_name;
    std::map<std::string, TransformObjData> m_objects;
    // Points into m_objects. Map iterators stay valid when other entries are added or erased, but
    // not when their own entry is erased.
    std::map<std::string, TransformObjData>::iterator m_lookup;
    std::map<std::string, const IKExtractorInfo*> m_extractorInfo;
    IKItemTransformer* m_parent = nullptr;
    IKTransformContext* m_context = nullptr;
    std::set<std::string> m_keys;
    // A multimap, so several lines can sit under one key, and they stay in the order they were
    // inserted.
    Lines m_lines;
    // Both point into m_lines. Inserting lines leaves them valid, but erasing the line either one
    // names leaves that cursor dangling.
    Lines::iterator m_rangeEnd;
    Lines::iterator m_lineCursor;
    std::set<std::string> m_usedDefinitions;
    // Into m_usedDefinitions, which keeps each definition once, in sorted order.
    std::set<std::string>::iterator m_definitionCursor;
    std::set<std::string> m_definitionsWithLines;
    // Model file texts, each kept once and in sorted order, which is the order a cursor walks
    // them.
    std::set<std::string> m_modelFiles;
    std::set<std::string>::iterator m_fileCursor;
    // Records whether m_fileCursor has been placed, since a default iterator cannot be compared
    // with the set's end or tested on its own.
    bool m_fileCursorSet = false;
    // Ordered by the first text and then the second; a pair added twice is kept once.
    std::set<std::pair<std::string, std::string>> m_pairs;
    std::set<std::pair<std::string, std::string>>::iterator m_pairCursor;
    // The same guard for m_pairCursor.
    bool m_pairCursorSet = false;
    bool m_fallBack = false;
    bool m_registerTemporary = false;
};

// The host's transformer of that name, or null; no reference is taken.
IKItemTransformer* FindItemTransformer(const char* name);
void SetRegisterTemporaryForAll(bool on);
void PurgeTemporaryForAll();

// Header lines from a text: per line a definition, a key ("*" for none) and the text.
void ReadHeaderLines(std::istream& in, IKItemTransformer* transformer);

// Reads the header-line file beside the module.
class KLoadHeaderLines {
public:
    KLoadHeaderLines(const char* fileName, IKItemTransformer* transformer, HMODULE module);
};

// A header line whose "$DLLDIR" names the module's folder with forward slashes.
class AddDllDirHeaderLine {
public:
    AddDllDirHeaderLine(const char* definition, const char* text, IKItemTransformer* transformer, HMODULE module);
};

// The file beside the module, as the readers open it.
std::string PathBesideModule(HMODULE module, const char* fileName);
void SlashesForward(std::string& text);

}  // namespace qvn
