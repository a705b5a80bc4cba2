// Recording leaf models: the models that the host's built-in elements hand out. At every
// initialisation a leaf captures each parameter of the list it is given, at every point of the
// sweep grid; it can be told to fail or to throw the host's fatal error, and it records the
// operating-point calls it receives. The set owns every leaf, so that what a leaf captured
// stays readable after its aggregate released it.
#pragma once

#include <atomic>
#include <complex>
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

class LeafModel : public IKElectModel, public IKReportOpPoint {
public:
    LeafModel(class LeafModels& set, std::wstring element);

    const std::wstring& Element() const { return m_Element; }
    int32_t RefCount() const { return m_Refs; }
    const std::vector<Capture>& Captures() const { return m_Captures; }
    const std::vector<std::string>& Prefixes() const { return m_Prefixes; }
    const std::vector<IUnknown*>& Contexts() const { return m_Contexts; }
    void SetFailure(LeafFailure failure) { m_Failure = failure; }

    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    ULONG QVN_STDCALL AddRef() override { return static_cast<ULONG>(++m_Refs); }
    ULONG QVN_STDCALL Release() override { return static_cast<ULONG>(--m_Refs); }
    HRESULT QVN_STDCALL IsPassive() override { return S_FALSE; }
    HRESULT QVN_STDCALL IsNoiseless() override { return S_OK; }
    HRESULT QVN_STDCALL FinishConstruction() override { return 0; }
    HRESULT QVN_STDCALL Initialize(IKParameterData* sweep, IKEnumParamData* params,
                                   IKElectModInterface* element) override;
    HRESULT QVN_STDCALL GetYMatrix(const KSweepIndex*, qvn::complex***, int32_t*) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL GetNoiseMatrix(const KSweepIndex*, qvn::complex***, int32_t*) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL ResetWarnings() override { return S_OK; }

    HRESULT QVN_STDCALL OpPointReserved3(void*) override { return S_OK; }
    HRESULT QVN_STDCALL OpPointReserved4() override { return S_OK; }
    HRESULT QVN_STDCALL SetOpPointPrefix(const char* prefix) override;
    HRESULT QVN_STDCALL SetOpPointContext(IUnknown* context, const int32_t* branches, int32_t count) override;
    HRESULT QVN_STDCALL OpPointReserved7(void*, void*) override { return S_FALSE; }

private:
    LeafModels& m_Set;
    std::wstring m_Element;
    int32_t m_Refs = 0;
    LeafFailure m_Failure = LeafFailure::None;
    std::vector<Capture> m_Captures;
    std::vector<std::string> m_Prefixes;
    std::vector<IUnknown*> m_Contexts;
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

private:
    // Models of several threads make their leaves at once.
    mutable std::mutex m_Lock;
    LeafFailure m_Every = LeafFailure::None;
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
