// A test library: one record that attaches at load and is removed at unload, and the entry
// table of its framework copy.
#include "probe_api.h"
#include "../library_entry.h"

#include "foundation/hostbind.h"
#include "foundation/hostmodule.h"
#include "foundation/report.h"

namespace {

// Every query answers with fixed values, mostly zero or an empty string, so the record looks like
// an element with no nodes, parameters or operating points.
class ProbeRecord : public IKElementRecord3 {
public:
    // Runs during the static initialisation of g_Probe, so the record is attached to this
    // library's framework copy as soon as the library loads.
    ProbeRecord() { qvn::AttachEleRecord(this); }
    // Runs during static destruction at unload, so the framework copy drops the record before its
    // storage is gone.
    ~ProbeRecord() { qvn::RemoveEleRecord(this); }

    // Returns itself for any interface id without checking it and without taking a reference.
    HRESULT QVN_STDCALL QueryInterface(REFIID, void** out) override
    {
        *out = this;
        return S_OK;
    }
    // Both counts are constants: the object lives in static storage for the library's lifetime, so
    // Release never deletes it.
    ULONG QVN_STDCALL AddRef() override { return 2; }
    ULONG QVN_STDCALL Release() override { return 1; }
    // Clears the output so a caller that ignores E_NOTIMPL still sees a null model.
    HRESULT QVN_STDCALL CreateInstance(IUnknown*, REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT QVN_STDCALL LockServer(BOOL) override { return S_OK; }
    HRESULT QVN_STDCALL GetElementType(int32_t* out) override { return Zero(out); }
    HRESULT QVN_STDCALL GetNumbNodes(int32_t* out) override { return Zero(out); }
    HRESULT QVN_STDCALL GetName(const wchar_t** out) override
    {
        *out = L"PROBE";
        return S_OK;
    }
    HRESULT QVN_STDCALL GetCategory(int32_t, const wchar_t** out) override { return Empty(out); }
    HRESULT QVN_STDCALL GetSymbolName(const wchar_t** out) override { return Empty(out); }
    HRESULT QVN_STDCALL GetDescription(const wchar_t** out) override { return Empty(out); }
    HRESULT QVN_STDCALL GetAuxPair(int32_t* a, int32_t* b) override
    {
        *a = *b = 0;
        return S_OK;
    }
    HRESULT QVN_STDCALL GetNumbParamDefs(int32_t* out) override { return Zero(out); }
    // No parameter definitions exist, so every index is out of range and the output is left
    // untouched.
    HRESULT QVN_STDCALL GetParamDef(int32_t, IKParamDef**) override { return E_INVALIDARG; }
    HRESULT QVN_STDCALL GetCategoryDepth(int32_t* out) override { return Zero(out); }
    // S_FALSE answers "no" to both category comparisons, whatever record is passed.
    HRESULT QVN_STDCALL IsSameCategory(IKElementRecord*) override { return S_FALSE; }
    HRESULT QVN_STDCALL IsCategoryBefore(IKElementRecord*) override { return S_FALSE; }
    HRESULT QVN_STDCALL GetNumbInternalNames(int32_t* out) override { return Zero(out); }
    HRESULT QVN_STDCALL GetInternalName(int32_t, const wchar_t**) override { return E_INVALIDARG; }
    HRESULT QVN_STDCALL GetAuxValue(int32_t* out) override { return Zero(out); }
    HRESULT QVN_STDCALL GetAuxKind(int32_t* out) override { return Zero(out); }
    HRESULT QVN_STDCALL GetVendor(const wchar_t** out) override { return Empty(out); }
    HRESULT QVN_STDCALL GetElementFlags(int32_t* out) override { return Zero(out); }
    HRESULT QVN_STDCALL SetName(const wchar_t*) override { return S_OK; }
    HRESULT QVN_STDCALL GetTag(const wchar_t** out) override { return Empty(out); }
    HRESULT QVN_STDCALL SetTag(const wchar_t*) override { return S_OK; }
    // Succeeds with a null delegate rather than failing, so callers treat the record as having
    // none.
    HRESULT QVN_STDCALL GetDelegateObject(IUnknown** out) override
    {
        *out = nullptr;
        return S_OK;
    }
    HRESULT QVN_STDCALL GetComment(const wchar_t** out) override { return Empty(out); }
    HRESULT QVN_STDCALL GetNumbOpPoints(int32_t* out) override { return Zero(out); }
    HRESULT QVN_STDCALL GetOpPointName(int32_t, const wchar_t** out) override { return Empty(out); }
    HRESULT QVN_STDCALL GetOpPointValue(int32_t, int32_t* out) override { return Zero(out); }
    HRESULT QVN_STDCALL GetOpPointFlags(int32_t, int32_t* out) override { return Zero(out); }

private:
    // Shared by every count and number getter: writes 0 and reports success.
    static HRESULT Zero(int32_t* out)
    {
        *out = 0;
        return S_OK;
    }
    // Points at a string literal, which stays valid as long as the library is loaded.
    static HRESULT Empty(const wchar_t** out)
    {
        *out = L"";
        return S_OK;
    }
};

// The single instance; its construction and destruction are what attach and remove the record.
ProbeRecord g_Probe;

// Packs the arguments into a check site and passes a false condition, so the framework copy's
// failing-check path runs and its report reaches the host.
void FailCheck(const char* expression, const char* file, int line, const char* kind)
{
    qvn::CheckSite site{expression, file, line, kind};
    qvn::Check(false, site);
}

void ProgramError(const char* message, const char* file, int line) { qvn::ReportProgramError(message, file, line); }

// The order must match ProbeApi field by field; the capture-free lambdas convert to plain function
// pointers, and the two object getters are cast to void* so the table needs no knowledge of their
// types.
const ProbeApi kApi = {
    &qvn::BindHostFactory,
    &qvn::GetEleRecord,
    &qvn::AttachEleRecord,
    &qvn::RemoveEleRecord,
    &qvn::GetSysBlockRecord,
    &qvn::BindHostProc,
    &qvn::ModuleDirPath,
    &qvn::GetMessageCaption,
    &qvn::LoadHostModuleProc,
    [] { return static_cast<void*>(qvn::GetCommonObject()); },
    [] { return static_cast<void*>(qvn::GetUserIO()); },
    &FailCheck,
    &ProgramError,
    &qvn::ShowFatalError,
    &g_Probe,
};

}  // namespace

QVN_LIBRARY_ENTRY const ProbeApi* ProbeEntry() { return &kApi; }
