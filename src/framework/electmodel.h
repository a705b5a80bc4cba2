// The base of every electrical model the library hands to the host: the model and extraction
// interfaces, the host's parameters, sweep and element kept from initialisation, message
// routing with once-only warnings, the passive noise matrix, the typed parameter getters and
// range checks, and the guard that turns every exception at the interface into a report.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "foundation/comptr.h"
#include "foundation/complex.h"
#include "foundation/matrix.h"
#include "foundation/report.h"
#include "qvn/model.h"
#include "qvn/params.h"

namespace qvn {

// The text of the error that ends an operation after a model inside it has reported its own
// failure: it ends the operation without a report of its own.
inline constexpr char kKeepErrorText[] = "KEEP_ERROR";

class KBinnedSetAccess;
class KCacheKey;
class KParamAccess;

// Visits a grid {n1, n2}, the first index fastest.
class KSweepIterator {
public:
    explicit KSweepIterator(const KSweepIndex& size) : m_N1(size.i), m_N2(size.j) {}
    bool IsDone() const { return m_J >= m_N2; }
    void Next()
    {
        if (++m_I >= m_N1) {
            m_I = 0;
            ++m_J;
        }
    }
    KSweepIndex Current() const { return KSweepIndex(m_I, m_J); }

private:
    int32_t m_N1;
    int32_t m_N2;
    int32_t m_I = 0;
    int32_t m_J = 0;
};

class KElectModel : public IKElectModel2, public IKExtract_ModelEx {
public:
    static constexpr int32_t WarningCount = 32;

    KElectModel();
    KElectModel(const KElectModel&) = delete;
    KElectModel& operator=(const KElectModel&) = delete;

    // IUnknown (both tables)
    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    ULONG QVN_STDCALL AddRef() override;
    ULONG QVN_STDCALL Release() override;

    // IKElectModel2
    HRESULT QVN_STDCALL IsPassive() override;
    HRESULT QVN_STDCALL IsNoiseless() override;
    HRESULT QVN_STDCALL FinishConstruction() override;
    HRESULT QVN_STDCALL Initialize(IKParameterData* sweep, IKEnumParamData* params, IKElectModInterface* element) override;
    HRESULT QVN_STDCALL GetYMatrix(const KSweepIndex* point, complex*** rows, int32_t* size) override;
    HRESULT QVN_STDCALL GetNoiseMatrix(const KSweepIndex* point, complex*** rows, int32_t* size) override;
    HRESULT QVN_STDCALL ResetWarnings() override;

    // The class's own table, in the host's order after the interface slots.
    virtual ~KElectModel();
    virtual void Prepare(int32_t unused);
    virtual void OnParamsFetched();
    virtual void ReportWarning(const wchar_t* text);
    virtual void ReportError(const wchar_t* text);
    virtual void ReportFatalError(const wchar_t* text);
    virtual int32_t GetTempParamIndex();
    virtual void GetRealTableParam(int32_t index, KRealMtxData& out);
    virtual void GetCmplxTableParam(int32_t index, KCmplxMtxData& out);
    virtual void DoExtractModel(IKNetlistBuilder* builder, int32_t level);
    virtual int32_t MapModelParameter(int32_t index, bool* inBlock, int32_t* blockIndex);
    virtual int32_t GetCacheVersion();
    virtual HRESULT GetModelBlock(int32_t index, IKEnumParamData* list, IKParameterData** out);
    // The model's class as its data-cache entries are named, spelled out by the class itself;
    // null for a model that names none (every caching class must, see KCacheElectModel).
    virtual const char* GetCacheClassName();

    // IKExtract_ModelEx
    HRESULT QVN_STDCALL CanExtract() override;
    HRESULT QVN_STDCALL ExtractModel(IKNetlistBuilder* builder, int32_t level, IUnknown* callback) override;
    HRESULT QVN_STDCALL GetNumbLevels(int32_t* n) override;
    HRESULT QVN_STDCALL GetLevelName(int32_t level, const char** name) override;
    HRESULT QVN_STDCALL ExtractReserved7() override;
    HRESULT QVN_STDCALL ExtractReserved8(void*, void*, void*, void*) override;
    HRESULT QVN_STDCALL ExtractReserved9(void*, void*, void*) override;
    HRESULT QVN_STDCALL ExtractReserved10(void*, void*) override;
    HRESULT QVN_STDCALL ExtractReserved11(void*, void*, void*) override;
    HRESULT QVN_STDCALL CanExtractEx(IUnknown* option) override;
    HRESULT QVN_STDCALL ExtractReserved13(void*, void*) override;

    // The second default Y-matrix operation, held by no table.
    HRESULT GetYMatrixNotForModel(const KSweepIndex* point, complex*** rows, int32_t* size);

    // State
    IKParameterData* GetSweep() const { return m_Sweep; }
    IKElectModInterface* GetElement() const { return m_iElement; }
    int32_t GetNumbPoints1() const { return m_NumbPoints1; }
    int32_t GetNumbPoints2() const { return m_NumbPoints2; }
    KSweepIndex GetSweepSize() const { return KSweepIndex(m_NumbPoints1, m_NumbPoints2); }
    int32_t GetModVersion() const { return m_ModVersion; }
    void SetPassive(bool on) { SetFlag(kPassive, on); }
    void SetSpareFlag(bool on) { SetFlag(kSpare, on); }
    void SetMappedParams(bool on) { SetFlag(kMapped, on); }
    void SetBlockData(KBinnedSetAccess* data) { m_BlockData = data; }
    uint32_t GetReportedWarnings() const { return m_ReportedWarnings; }
    // The callback the last ExtractModel was given, handed on to nested extractions.
    IUnknown* GetExtractCallback() const { return m_ExtractCallback; }

    double GetFrequency(const KSweepIndex& point);
    const wchar_t* GetElementName();
    const char* GetElementNameA();
    const char* GetPortName();
    double GetElementValue();
    double GetSimValue1();
    double GetSimValue2();
    int32_t GetSimFlags();
    bool IsSimFlagSet() { return (GetSimFlags() & 1) != 0; }
    IUnknown* GetElementExt();
    IUnknown* QueryElementService();

    bool SendMessage(int32_t kind, uint32_t code, const wchar_t* text);
    bool SendMessageF(int32_t kind, uint32_t code, const wchar_t* format, ...);
    static bool LogMessage(std::ofstream& stream, int32_t kind, uint32_t code, const wchar_t* text);
    static bool LogMessageF(std::ofstream& stream, int32_t kind, uint32_t code, const wchar_t* format, ...);

    HRESULT CheckVectorLength(IKParameterData* param, int32_t n1, int32_t n2, std::wstring& message);
    // Data-model lists are walked no deeper than this.
    static constexpr int32_t kMaxDataModelDepth = 64;

    // Parameter access
    int32_t GetNumbParams() const { return m_Params ? m_nParams : 0; }
    IKParameterData* GetParamByIndex(int32_t index);
    IKParameterData* GetParam(int32_t index, bool mapped);
    bool QueryElement(REFIID iid, void** out);

    double GetRealParam(int32_t index, const KSweepIndex& point);
    // As GetRealParam, but a getter that fails throws "Parameter evaluation failed" instead
    // of giving 0.0.
    double GetRealParamStrict(int32_t index, const KSweepIndex& point);
    int32_t GetIntParam(int32_t index, const KSweepIndex& point);
    complex GetCmplxParam(int32_t index, const KSweepIndex& point);
    const wchar_t* GetStringParam(int32_t index);
    IKEnumParamData* GetModelDataParam(int32_t index);

    double GetRealParam(int32_t index) { return GetRealParam(index, KSweepIndex(0, 0)); }
    int32_t GetIntParam(int32_t index) { return GetIntParam(index, KSweepIndex(0, 0)); }
    complex GetCmplxParam(int32_t index) { return GetCmplxParam(index, KSweepIndex(0, 0)); }

    void GetRealParam(int32_t index, const KSweepIndex& point, std::vector<double>& values);
    void GetIntParam(int32_t index, const KSweepIndex& point, std::vector<int32_t>& values);
    void GetCmplxParam(int32_t index, const KSweepIndex& point, std::vector<complex>& values);

    double GetRealParam(int32_t index, IKEnumParamData* list);
    int32_t GetIntParam(int32_t index, IKEnumParamData* list);
    complex GetCmplxParam(int32_t index, IKEnumParamData* list);
    const wchar_t* GetStringParam(int32_t index, IKEnumParamData* list);
    IKEnumParamData* GetModelDataParam(int32_t index, IKEnumParamData* list);

    bool IsDefaultParam(int32_t index, const KSweepIndex& point);
    bool IsParamChanged(int32_t index);
    bool IsSweepChanged();
    bool IsParamConstant(const KParamAccess& param);

    // Data-cache keys: the entry name, and the parameter values and frequencies as key bytes.
    std::string GetCacheTag();
    bool AddAllParamsToKey(KCacheKey* key, bool addSweep);
    bool AddParamsToKey(KCacheKey* key, const int32_t* indices, int32_t count, bool addSweep);
    bool AddParamToKey(KCacheKey* key, IKParameterData* param);
    bool AddSweepToKey(KCacheKey* key);
    bool AddDoubleToKey(KCacheKey* key, double value);

    // Range checks: a hard limit throws, a soft one warns once per warning code.
    void CheckRange(const char* name, double value, double min, double max, bool warnOnly, uint32_t warningCode,
                    int32_t unitCode);
    void CheckPositive(const char* name, double value, int32_t unitCode);
    const char* FormatRange(const char* relation, const char* name, double value, double limit, int32_t unitCode);

protected:
    // Runs a host-called operation; every exception ends in a report and E_FAIL, except the
    // kept error, whose report was made where it arose.
    template <class Body>
    HRESULT Guarded(const char* fatalSuffix, const wchar_t* unexpectedText, Body&& body);
    void ReportCaught(const char* fatalSuffix, const wchar_t* unexpectedText);

    bool IsMapped() const { return (m_Flags & kMapped) != 0; }

private:
    enum : uint32_t { kPassive = 1, kSpare = 2, kMapped = 4 };
    void SetFlag(uint32_t bit, bool on) { m_Flags = on ? (m_Flags | bit) : (m_Flags & ~bit); }
    void FreeParams();
    HRESULT FetchParams(IKEnumParamData* params);
    HRESULT InitializeBody(IKParameterData* sweep, IKEnumParamData* params, IKElectModInterface* element);
    // The data-model lists above the parameter being checked.
    struct DataModelPath {
        IKEnumParamData* list;
        const DataModelPath* parent;
    };
    HRESULT CheckVectorLength(IKParameterData* param, int32_t n1, int32_t n2, std::wstring& message,
                              const DataModelPath* path);
    HRESULT NoiseMatrixBody(const KSweepIndex* point, complex*** rows, int32_t* size);
    IKParameterData* CheckedParam(int32_t index, const char* missingText);
    double RealParamAt(int32_t index, const KSweepIndex& point, bool strict);
    int32_t Translate(int32_t index, bool* inBlock, int32_t* blockIndex);
    IKParameterData* OwnOrBlock(int32_t index, const CheckSite& translatedSite, const char* missingText, bool& inBlock,
                                int32_t& blockIndex, int32_t& r);
    IKParameterData* VectorParam(int32_t index, const CheckSite& low, const CheckSite& high, const char* blockText,
                                 int blockLine);

    uint32_t m_Flags = kPassive | kSpare;
    IKParameterData** m_Params = nullptr;
    IKParameterData* m_Sweep = nullptr;
    int32_t m_nParams = 0;
    int32_t m_NumbPoints1 = 1;
    int32_t m_NumbPoints2 = 1;
    int32_t m_RefCount = 0;
    IKElectModInterface* m_iElement = nullptr;
    KComPtr<IKSimSettings> m_SimSettings;
    KComPtr<IUnknown> m_ElementExt;
    KCmplxMtxData m_NoiseMtx;
    int32_t m_ModVersion = 0;
    KBinnedSetAccess* m_BlockData = nullptr;
    uint32_t m_ReportedWarnings = 0;
    KComPtr<IUnknown> m_ExtractCallback;
};

template <class Body>
HRESULT KElectModel::Guarded(const char* fatalSuffix, const wchar_t* unexpectedText, Body&& body)
{
    try {
        return body();
    } catch (...) {
        ReportCaught(fatalSuffix, unexpectedText);
        return E_FAIL;
    }
}

}  // namespace qvn
