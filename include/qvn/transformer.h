// The host's translation of netlist items for other simulators: factory records and their
// collections, item transformers, extractor information, transform objects, the transform
// context and client, and the simulators' default parameter values.
#pragma once

#include "qvn/extract.h"
#include "qvn/netitem.h"
#include "qvn/simoptions.h"

namespace qvn {
inline constexpr GUID kIID_IKFactoryRecord = MakeGuid(0xEE4D05B7, 0x7BED, 0x11D2, 0x9CDA00A0C982B3B6ull);
inline constexpr GUID kIID_IKEnvironmentData = MakeGuid(0x0771821B, 0xF207, 0x4588, 0x954151FEE9F68D2Dull);
inline constexpr GUID kIID_CFileTagList = MakeGuid(0xD3EED933, 0xDB72, 0x4CF2, 0xAF8B418BE2F93C07ull);
inline constexpr GUID kIID_CValueHolder = MakeGuid(0x360F39A5, 0xD993, 0x4198, 0xA67733689C740F87ull);
}  // namespace qvn

// One named record of a host factory; it stands for one object of interface T.
template <class T>
struct IKFactoryRecord : IUnknown {
    virtual HRESULT QVN_STDCALL GetName(const wchar_t** out) = 0;  // 3
    virtual HRESULT QVN_STDCALL GetInterface(T** out) = 0;         // 4
    virtual HRESULT QVN_STDCALL GetWord(int32_t* out) = 0;         // 5
};

// The host's factory for interface T: its records by name and in turn.
template <class T>
struct IKFactoryRecordCollection : IUnknown {
    virtual HRESULT QVN_STDCALL Find(const wchar_t* name, IKFactoryRecord<T>** out) = 0;  // 3
    virtual HRESULT QVN_STDCALL Next(IKFactoryRecord<T>** out) = 0;                      // 4
    virtual HRESULT QVN_STDCALL Restart() = 0;                                           // 5
};

// Where a transform reports its errors and warnings.
struct ITransformClient {
    virtual void QVN_STDCALL OnError(const char* text) = 0;
    virtual void QVN_STDCALL OnWarning(const char* text) = 0;
};

#define QVN_CONTEXT_SLOT(n) virtual HRESULT QVN_STDCALL Reserved##n() = 0;
// The host's context of one translation; slots counted from 1.
struct IKTransformContext {
    QVN_CONTEXT_SLOT(1)
    virtual HRESULT QVN_STDCALL GetCount(int32_t* out) = 0;                 // 2
    virtual HRESULT QVN_STDCALL GetFrequency(double* out) = 0;              // 3
    virtual HRESULT QVN_STDCALL GetTemperature(double* out) = 0;            // 4
    QVN_CONTEXT_SLOT(5) QVN_CONTEXT_SLOT(6) QVN_CONTEXT_SLOT(7)
    virtual HRESULT QVN_STDCALL GetOptionSet(IUserOptions** out) = 0;       // 8
    virtual HRESULT QVN_STDCALL GetVariableReader(struct IKVariableReader** out) = 0;  // 9
    QVN_CONTEXT_SLOT(10)
    virtual HRESULT QVN_STDCALL GetVariable(const char* name, double* out) = 0;  // 11
    QVN_CONTEXT_SLOT(12) QVN_CONTEXT_SLOT(13)
    virtual HRESULT QVN_STDCALL QueryFlag(int32_t value) = 0;              // 14
    QVN_CONTEXT_SLOT(15) QVN_CONTEXT_SLOT(16) QVN_CONTEXT_SLOT(17)
    virtual HRESULT QVN_STDCALL GetItem(int32_t a, int32_t b, IKNetlistItem** out) = 0;  // 18: borrowed
    virtual HRESULT QVN_STDCALL GetIndexFor(int32_t* out, const double* values, int32_t count,
                                            int32_t zero) = 0;             // 19
    QVN_CONTEXT_SLOT(20) QVN_CONTEXT_SLOT(21) QVN_CONTEXT_SLOT(22)
    virtual HRESULT QVN_STDCALL GetSweepObject(void* entry, struct IKSweepEntry** out) = 0;  // 23
    QVN_CONTEXT_SLOT(24)
    virtual HRESULT QVN_STDCALL GetSweepList(void** list, int32_t* count) = 0;    // 25
    QVN_CONTEXT_SLOT(26)
    virtual HRESULT QVN_STDCALL GetClient(ITransformClient** out) = 0;      // 27
    QVN_CONTEXT_SLOT(28) QVN_CONTEXT_SLOT(29)
    virtual HRESULT QVN_STDCALL GetEnvironment(IUnknown** out) = 0;         // 30
};
#undef QVN_CONTEXT_SLOT

// A named variable read through the context's reader.
struct IKVariableReader : IUnknown {
    virtual HRESULT QVN_STDCALL ReadVariable(const char* name, double* out, int32_t one) = 0;  // 3
};

// The environment object behind the context, offered under kIID_IKEnvironmentData.
struct IKEnvironmentData : IUnknown {
    virtual HRESULT QVN_STDCALL GetReal(double* out) = 0;  // 3
    virtual HRESULT QVN_STDCALL Reserved4() = 0;           // 4
    virtual HRESULT QVN_STDCALL Reserved5() = 0;           // 5
    virtual HRESULT QVN_STDCALL GetNoiseTemperature(double* inOut) = 0;  // 6
};

// The object behind one entry of the context's sweep list: a plain table without IUnknown,
// the sweep's number in its second slot; borrowed from the context, never released.
struct IKSweepEntry {
    virtual HRESULT QVN_STDCALL SweepReserved1() = 0;              // 1
    virtual HRESULT QVN_STDCALL GetSweepNumber(int32_t* out) = 0;  // 2
};

// A transform of one item for the target simulator.
struct IKTransFormObject {
    virtual HRESULT QVN_STDCALL Transform(IKNetlistItem* source, IKNetlistItem** out,
                                          IKTransformContext* context) = 0;
    virtual HRESULT QVN_STDCALL GetErrorText(const char** out) = 0;
    virtual HRESULT QVN_STDCALL TransformEx(IKNetlistItem* source, IKNetlistItem** out, IKNetlistItem* model,
                                            int32_t extra, IKTransformContext* context, ITransformClient* sink,
                                            const char* simulator) = 0;
};

struct IKExtractionControl {
    virtual HRESULT QVN_STDCALL GetExtractorInfo(const char* name, const IKExtractorInfo** out) = 0;  // 1
    virtual HRESULT QVN_STDCALL GetFlag(int32_t index, int32_t* out) = 0;                            // 2
};

// Translates the items of a netlist for one target simulator, named after the direction.
struct IKItemTransformer : IKExtractionControl {
    virtual HRESULT QVN_STDCALL GetName(const char** out) = 0;                                    // 3
    virtual HRESULT QVN_STDCALL ClearNameSets() = 0;                                              // 4
    virtual HRESULT QVN_STDCALL Transform(IKNetlistItem* item, IKNetlistItem** out) = 0;          // 5
    virtual HRESULT QVN_STDCALL FindTransformObject(const char* name, IKTransFormObject** out) = 0;  // 6
    virtual HRESULT QVN_STDCALL NoOp() = 0;                                                       // 7
    virtual HRESULT QVN_STDCALL RegisterTransformObject(const char* name, IKTransFormObject* object) = 0;  // 8
    virtual HRESULT QVN_STDCALL SetExtractorInfo(const char* name, const IKExtractorInfo* info) = 0;      // 9
    virtual HRESULT QVN_STDCALL SetParent(IKItemTransformer* parent) = 0;                         // 10
    virtual HRESULT QVN_STDCALL GetParent(IKItemTransformer** out) = 0;                           // 11
    virtual HRESULT QVN_STDCALL SetContext(IKTransformContext* context) = 0;                      // 12
    virtual HRESULT QVN_STDCALL ResetHeaderLines() = 0;                                           // 13
    virtual HRESULT QVN_STDCALL GetNextHeaderLine(const char** out) = 0;                          // 14
    virtual HRESULT QVN_STDCALL AddHeaderLine(const char* definition, const char* key, const char* text) = 0;  // 15
    virtual HRESULT QVN_STDCALL UseHeaderKey(const char* key) = 0;                                // 16
    virtual HRESULT QVN_STDCALL UseDefinition(const char* definition) = 0;                        // 17
    virtual HRESULT QVN_STDCALL TransformItem(IKNetlistItem* item, IKNetlistItem** out, IKNetlistItem* model,
                                              int32_t extra, ITransformClient* sink, const char* simulator) = 0;  // 18
    virtual HRESULT QVN_STDCALL AddGlobalHeaderLine(const char* text) = 0;                        // 19
    virtual HRESULT QVN_STDCALL AddModelFile(const char* path) = 0;                               // 20
    virtual HRESULT QVN_STDCALL GetNextModelFile(char* path, const char** fileName, bool* restart,
                                                 bool networkPath) = 0;                           // 21
    virtual HRESULT QVN_STDCALL AddUniqueHeaderLine(const char* definition, const char* key, const char* text) = 0;  // 22
    virtual HRESULT QVN_STDCALL SetRegisterTemporary(bool on) = 0;                                // 23
    virtual HRESULT QVN_STDCALL PurgeTemporaryHeaderLines() = 0;                                  // 24
    virtual HRESULT QVN_STDCALL AddExtractorInfoIfMissing(const char* name, const IKExtractorInfo* info) = 0;  // 25
    virtual HRESULT QVN_STDCALL AddHeaderLineOnce(const char* definition, const char* key, const char* text) = 0;  // 26
    virtual HRESULT QVN_STDCALL PurgeMarkedHeaderLines() = 0;                                     // 27
    virtual HRESULT QVN_STDCALL PurgeTemporaryTransformObjects() = 0;                             // 28
    virtual HRESULT QVN_STDCALL FindExtractorInfo(const char* name, const IKExtractorInfo** out) = 0;  // 29
    virtual HRESULT QVN_STDCALL AddModelFilePair(const char* path, const char* second) = 0;       // 30
    virtual HRESULT QVN_STDCALL GetNextModelFilePair(char* path, const char** fileName, const char** second,
                                                     bool* restart, bool networkPath) = 0;        // 31
};

// A target simulator's default parameter values per model; the array stays the host's.
struct ISimulatorDefaultValues : IUnknown {
    virtual HRESULT QVN_STDCALL GetDefaults(const char* modelName, KVarParam** parameters, int32_t* count) = 0;  // 3
};

// The host's factory exports, each with one pointer argument.
typedef HRESULT(QVN_STDCALL* PFN_QVN_FactoryExport)(void* argument);
