// Transform objects: the call protocol of the host's transform interface, the handling of
// source and model items, and the library's one transform for VORAN, registered at load
// with the transformer "QDX_TO_VORAN".
#pragma once

#include <string>
#include <vector>

#include "netlist/itembuilder.h"
#include "netlist/itemtransformer.h"

namespace qvn {

// The default sink: drops every message.
class CTransformerClient : public ITransformClient {
public:
    void QVN_STDCALL OnError(const char*) override {}
    void QVN_STDCALL OnWarning(const char*) override {}
};

class KTransformObject : public IKTransFormObject {
public:
    KTransformObject() = default;
    virtual ~KTransformObject() = default;
    KTransformObject(const KTransformObject&) = delete;
    KTransformObject& operator=(const KTransformObject&) = delete;

    HRESULT QVN_STDCALL Transform(IKNetlistItem* source, IKNetlistItem** out, IKTransformContext* context) override;
    HRESULT QVN_STDCALL GetErrorText(const char** out) override;
    HRESULT QVN_STDCALL TransformEx(IKNetlistItem* source, IKNetlistItem** out, IKNetlistItem* model, int32_t extra,
                                    IKTransformContext* context, ITransformClient* sink,
                                    const char* simulator) override;
    virtual bool DoTransform(IKNetlistItem* source, IKNetlistItem** out, IKNetlistItem* model, int32_t extra) = 0;
    virtual const char* ClassName() const { return "KTransformObject"; }

    void ReportError(const char* text);
    void ReportWarning(const char* text);
    IKNetlistItem* GetCurrentSource() const { return m_currentItem; }
    const std::string& TargetSimulator() const { return m_targetSimulator; }

    // Completes a new item with the target simulator's default parameters of its model.
    void CompleteModel(KNetlistItem* item);

    // The host's context during a call.
    double GetContextTemperature();
    double GetContextFrequency();
    double GetKelvinTemperature();
    double GetEnvironmentReal();
    int32_t GetContextCount();
    bool QueryContextFlag(int32_t value);
    IKNetlistItem* GetContextItem(int32_t a, int32_t b);
    int32_t GetContextIndex(const std::vector<double>& values);
    KVarData GetVariableValue(const char* suffix);
    KVarData GetSweepValue(int32_t index);
    void AddUniqueHeaderLineForItem(const char* key, const char* text);
    HRESULT AddHeaderLineOnceForItem(const char* key, const char* text);
    // Typed options of the call's option set; true when the set gives a value of that type.
    bool GetBoolOption(const char* name, bool* out);
    bool GetIntOption(const char* name, int32_t* out);
    bool GetRealOption(const char* name, double* out);
    // The text stays in one buffer that every call shares, valid until the next call.
    bool GetStringOption(const char* name, const char** out);
    HRESULT AddModelFileBesideLibrary(const char* fileName);
    HRESULT AddModelFilePairBesideLibrary(const char* fileName, const char* second);

protected:
    IKItemTransformer* m_owner = nullptr;
    ITransformClient* m_sink = nullptr;
    IUserOptions* m_optionSet = nullptr;
    IKTransformContext* m_context = nullptr;
    IKNetlistItem* m_currentItem = nullptr;
    std::string m_lastError;
    CTransformerClient m_client;
    std::string m_targetSimulator;
};

// A transient record of the items of one transform step; each pointer held is released with
// the record. The merged item of a source and its model goes into the first.
struct KNetlistItemHolder {
    KNetlistItemHolder() = default;
    ~KNetlistItemHolder();
    KNetlistItemHolder(const KNetlistItemHolder&) = delete;
    KNetlistItemHolder& operator=(const KNetlistItemHolder&) = delete;

    IKNetlistItem* m_pItem1 = nullptr;
    int32_t m_word1 = -1;
    int32_t m_word2 = 0;
    int32_t m_word3 = -1;
    IKNetlistItem* m_pItem2 = nullptr;
    int32_t m_word4 = -1;
    IKNetlistItem* m_pItem3 = nullptr;
    IKNetlistItem* m_pItem4 = nullptr;
    int32_t m_word5 = -1;
    IKNetlistItem* m_pItem5 = nullptr;
    int32_t m_word6 = -1;
    IKNetlistItem* m_pItem6 = nullptr;
    int32_t m_word7 = -1;
    IKNetlistItem* m_pItem7 = nullptr;
    int32_t m_word8 = -1;
    IKNetlistItem* m_pItem8 = nullptr;
    int32_t m_word9 = -1;
    IKNetlistItem* m_pItem9 = nullptr;
};

class KTransformObjImp : public KTransformObject {
public:
    ~KTransformObjImp() override;
    bool DoTransform(IKNetlistItem* source, IKNetlistItem** out, IKNetlistItem* model, int32_t extra) override;
    virtual KNetlistItem* TransformItem(KNetlistItem& source) = 0;
    virtual KNetlistItem* TransformPair(KNetlistItem& source, KNetlistItem& model, int32_t extra);

    KNetlistItem* TransformItems(IKNetlistItem* source, IKNetlistItem* model, int32_t extra);
    KNetlistItem* NewTargetItem(const KNetlistItem& source, int32_t copyFlags = kCopyNames);

    KNetlistItem* NewItemFromContext(int32_t a, int32_t b);
    KNetlistItem* NewItem(const char* definitionName, const char* id, int32_t nodeCount);
    KNetlistItem* NewBlankItem();
    KNetlistItem* NewType4Item(const char* id, int32_t nodeCount);
    KNetlistItem* NewTargetItemEx(const KNetlistItem& source, int32_t removed, int32_t added);
    KNetlistItem* NewType2Copy(const KNetlistItem& source, IKNetlistItem** out, int32_t removed, int32_t added);
    KNetlistItem* NewXCopy(const KNetlistItem& source, int32_t copyFlags);
    KNetlistItem* NewType4Copy(const KNetlistItem& source, int32_t removed, int32_t added);

protected:
    KNetlistItem* Keep(KNetlistItem* item);
    std::vector<KNetlistItem*> m_garbage;
};

// VORAN runs the library's models from its companion library, loaded by a header line.
class KTransformObjImp_basic_VORAN : public KTransformObjImp {
public:
    KTransformObjImp_basic_VORAN(IKItemTransformer* owner, const char* elementName);
    ~KTransformObjImp_basic_VORAN() override;
    KNetlistItem* TransformItem(KNetlistItem& source) override;
    const char* ClassName() const override { return "KTransformObjImp_basic_VORAN"; }

private:
    std::string m_elementName;
};

// Finds the host's transformer of a name, or creates and attaches one that it then owns.
class KTransformerHandle {
public:
    KTransformerHandle(const char* name, IKItemTransformer** out);
    ~KTransformerHandle();
    KTransformerHandle(const KTransformerHandle&) = delete;
    KTransformerHandle& operator=(const KTransformerHandle&) = delete;
    bool Owns() const { return m_owned != nullptr; }

private:
    KItemTransformer* m_owned = nullptr;
};

// The library's loading line for VORAN, built from its own folder.
std::string VoranLoadLine(const char* folder);
const char* PdkName();
const char* TransformObjectClassName(IKTransFormObject* object);

// Started after the element records attach; stopped before they are removed.
void StartNetlistExport();
void StopNetlistExport();

}  // namespace qvn
