// Recording leaf models: the models that the host's built-in elements hand out. At every
// initialisation a leaf captures each parameter of the list it is given, at every point of the
// sweep grid; it can be told to fail or to throw the host's fatal error, and it records the
// operating-point calls it receives. The set owns every leaf, so that what a leaf captured
// stays readable after its aggregate released it.
#pragma once

#include <atomic>
#include <complex>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "builtin_records.h"
#include "qvn/aggregate.h"

namespace standin {

struct CapturedParam {
    std::wstring name;
    int32_t type = -1;
    int32_t rows = 0;
    int32_t cols = 0;
    bool changed = false;
    std::vector<double> reals;                  // per grid point, first index fastest (real, integer)
    std::vector<std::complex<double>> complexes;  // per grid point (complex)
    std::wstring text;                          // text types
    bool hasText = false;
};

// What a parameter holds at every point of a points1 x points2 grid, read as the host reads it.
CapturedParam CaptureParam(IKParameterData* p, int32_t points1, int32_t points2);

struct Capture {
    int sequence;  // order of initialisation among all leaves of the set
    int32_t points1;
    int32_t points2;
    bool hadSweep;
    IKElectModInterface* element;
    std::vector<CapturedParam> params;
};

// What a leaf does at its next initialisation: nothing, answer E_FAIL, throw the host's fatal
// error, or throw a standard exception that names the element it was initialised for.
enum class LeafFailure { None, Fail, Fatal, Throw };

// A leaf's Y matrix at a grid point: size and values row after row; false: the leaf fails.
using YMatrixSource =
    std::function<bool(const KSweepIndex& point, int32_t& size, std::vector<std::complex<double>>& values)>;

// A leaf that offers the extraction interface: what it answers. Its extraction reports
// "extracted ELEMENT at level L" to the builder and, with a scale of its own, leaves the
// builder at that scale.
struct LeafExtraction {
    HRESULT canExtract = S_FALSE;
    HRESULT canExtractEx = S_FALSE;
    HRESULT result = S_OK;
    double ownScale = 0.0;
};

class LeafModel : public IKElectModel, public IKReportOpPoint, public IKExtract_ModelEx {
public:
    LeafModel(class LeafModels& set, std::wstring element);

    const std::wstring& Element() const { return m_Element; }
    int32_t RefCount() const { return m_Refs; }
    const std::vector<Capture>& Captures() const { return m_Captures; }
    const std::vector<std::string>& Prefixes() const { return m_Prefixes; }
    const std::vector<IUnknown*>& Contexts() const { return m_Contexts; }
    void SetFailure(LeafFailure failure) { m_Failure = failure; }
    // Its operating-point prefix and its query for the shell interface throw.
    void SetThrowing(bool on) { m_Throwing = on; }

    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    ULONG QVN_STDCALL AddRef() override { return static_cast<ULONG>(++m_Refs); }
    ULONG QVN_STDCALL Release() override { return static_cast<ULONG>(--m_Refs); }
    HRESULT QVN_STDCALL IsPassive() override { return S_FALSE; }
    HRESULT QVN_STDCALL IsNoiseless() override { return S_OK; }
    HRESULT QVN_STDCALL FinishConstruction() override { return 0; }
    HRESULT QVN_STDCALL Initialize(IKParameterData* sweep, IKEnumParamData* params,
                                   IKElectModInterface* element) override;
    HRESULT QVN_STDCALL GetYMatrix(const KSweepIndex* point, qvn::complex*** rows, int32_t* size) override;
    HRESULT QVN_STDCALL GetNoiseMatrix(const KSweepIndex*, qvn::complex***, int32_t*) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL ResetWarnings() override { return S_OK; }

    HRESULT QVN_STDCALL OpPointReserved3(void*) override { return S_OK; }
    HRESULT QVN_STDCALL OpPointReserved4() override { return S_OK; }
    HRESULT QVN_STDCALL SetOpPointPrefix(const char* prefix) override;
    HRESULT QVN_STDCALL SetOpPointContext(IUnknown* context, const int32_t* branches, int32_t count) override;
    HRESULT QVN_STDCALL OpPointReserved7(void*, void*) override { return S_FALSE; }

    HRESULT QVN_STDCALL CanExtract() override;
    HRESULT QVN_STDCALL ExtractModel(IKNetlistBuilder* builder, int32_t level, IUnknown* callback) override;
    HRESULT QVN_STDCALL GetNumbLevels(int32_t* n) override;
    HRESULT QVN_STDCALL GetLevelName(int32_t, const char**) override { return S_OK; }
    HRESULT QVN_STDCALL ExtractReserved7() override { return E_FAIL; }
    HRESULT QVN_STDCALL ExtractReserved8(void*, void*, void*, void*) override { return E_FAIL; }
    HRESULT QVN_STDCALL ExtractReserved9(void*, void*, void*) override { return E_FAIL; }
    HRESULT QVN_STDCALL ExtractReserved10(void*, void*) override { return E_FAIL; }
    HRESULT QVN_STDCALL ExtractReserved11(void*, void*, void*) override { return E_FAIL; }
    HRESULT QVN_STDCALL CanExtractEx(IUnknown* option) override;
    HRESULT QVN_STDCALL ExtractReserved13(void*, void*) override { return S_FALSE; }

    // The callbacks its extractions were given, and the points its Y matrix was asked for.
    const std::vector<IUnknown*>& ExtractCallbacks() const { return m_Callbacks; }
    // The builder's scale as each of its extractions found it.
    const std::vector<double>& ExtractScales() const { return m_ExtractScales; }
    const std::vector<KSweepIndex>& YRequests() const { return m_YRequests; }
    // The matrix it last handed out, row after row, as it stands now.
    std::vector<std::complex<double>> LastY() const
    {
        return m_YBlock.empty() ? std::vector<std::complex<double>>{}
                                : std::vector<std::complex<double>>(m_YBlock.begin() + 1, m_YBlock.end());
    }

private:
    LeafModels& m_Set;
    std::wstring m_Element;
    int32_t m_Refs = 0;
    LeafFailure m_Failure = LeafFailure::None;
    bool m_Throwing = false;
    std::vector<Capture> m_Captures;
    std::vector<std::string> m_Prefixes;
    std::vector<IUnknown*> m_Contexts;
    std::vector<IUnknown*> m_Callbacks;
    std::vector<double> m_ExtractScales;
    std::vector<KSweepIndex> m_YRequests;
    std::vector<std::complex<double>> m_YBlock;  // element 0 unused: rows are addressed from 1
    std::vector<std::complex<double>*> m_YRows;
};

class LeafModels {
public:
    // The factory to hand to Host::SetLeafModelFactory; the set must outlive the host's use of it.
    LeafModelFactory Factory();

    const std::vector<std::unique_ptr<LeafModel>>& All() const { return m_Leaves; }
    std::vector<LeafModel*> OfElement(const std::wstring& element) const;
    // Leaves that still hold a reference.
    int Referenced() const;
    // The next leaf made for the element (after `skip` others) does this at its initialisation.
    void FailNext(const std::wstring& element, LeafFailure failure, int skip = 0);
    // Every leaf made from now on does this at its first initialisation.
    void FailEvery(LeafFailure failure);
    int NextSequence() { return ++m_Sequence; }
    // Every leaf of the element gives its Y matrix from the source.
    void SetYMatrix(const std::wstring& element, YMatrixSource source) { m_YSources[element] = std::move(source); }
    const YMatrixSource* YSource(const std::wstring& element) const;
    // Every leaf of the element offers the extraction interface.
    void SetExtraction(const std::wstring& element, LeafExtraction e) { m_Extraction[element] = e; }
    const LeafExtraction* Extraction(const std::wstring& element) const;

private:
    // Models of several threads make their leaves at once.
    mutable std::mutex m_Lock;
    LeafFailure m_Every = LeafFailure::None;
    std::map<std::wstring, YMatrixSource> m_YSources;
    std::map<std::wstring, LeafExtraction> m_Extraction;
    std::vector<std::unique_ptr<LeafModel>> m_Leaves;
    struct Pending {
        std::wstring element;
        LeafFailure failure;
        int skip;
    };
    std::vector<Pending> m_Pending;
    std::atomic<int> m_Sequence{0};
};

}  // namespace standin
