// The value of one parameter of one element instance: its definition, a container chosen by
// the parameter type, and the interface through which the host reads it per sweep point.
#pragma once

#include <cstdint>

#include "foundation/complex.h"
#include "foundation/numeric.h"
#include "framework/vardim.h"
#include "framework/writeplan.h"
#include "qvn/paramdef.h"
#include "qvn/params.h"

namespace qvn {

// What a value asks of an optional owner. No class of the library implements it; the
// unnamed slots are never called.
class KParamDataOwner {
public:
    virtual void Reserved0() = 0;
    virtual bool IsModified() = 0;
    virtual void Reserved2() = 0;
    virtual void Reserved3() = 0;
    virtual void SetInfoText(const char* text) = 0;
    virtual void ReportMessage(const char* text, int32_t kind) = 0;  // 3 error, 5 fatal error
    virtual bool IsLinkFree() = 0;
    virtual uint32_t GetLinkValue() = 0;
    virtual KRealParameter* GetRealData() = 0;
    virtual KCmplxParameter* GetCmplxData() = 0;
    virtual bool GetLinkOption() = 0;

protected:
    ~KParamDataOwner() = default;
};

inline constexpr uint32_t kParamDataValid = 0x2176;
inline constexpr int32_t kOwnerError = 3;
inline constexpr int32_t kOwnerFatalError = 5;
// Definition flags read by the values themselves.
inline constexpr int32_t kParamFlagTypeChangeable = 0x4000;
inline constexpr int32_t kParamFlagQuietInfoText = 0x1000000;

// The last message of a type test, shared by all values; a message must be reported before
// the next test runs.
const char* ParamErrorText();

class KParameterData : public IKParameterDataEx {
public:
    KParameterData();
    KParameterData(const KParameterData& other);
    KParameterData(IKParamDef* def, KParamDataOwner* owner, KVarDimBase* data, bool ownsData);
    // Refers to a parameter list without looking at it (a data-model value over a component's list).
    KParameterData(IKParamDef* def, KParamDataOwner* owner, IKEnumParamData* list, bool ownsData);
    KParameterData(IKParamDef* def, KParamDataOwner* owner, const char* text, bool ownsData);
    KParameterData(IKParamDef* def, KParamDataOwner* owner, int32_t count, const double* values);
    // The container is asked from the owner at the first read.
    KParameterData(IKParamDef* def, KParamDataOwner* owner);
    KParameterData& operator=(const KParameterData& other);

    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    ULONG QVN_STDCALL AddRef() override { return 2; }
    ULONG QVN_STDCALL Release() override { return 1; }
    HRESULT QVN_STDCALL GetUnitType(int32_t* out) override;
    HRESULT QVN_STDCALL GetType(int32_t* out) override;
    HRESULT QVN_STDCALL GetName(const wchar_t** out) override;
    HRESULT QVN_STDCALL GetNumbRows(int32_t* out) override;
    HRESULT QVN_STDCALL GetNumbCols(int32_t* out) override;
    HRESULT QVN_STDCALL GetReal(const KSweepIndex& at, double* out) override;
    HRESULT QVN_STDCALL GetCmplx(const KSweepIndex& at, complex* out) override;
    HRESULT QVN_STDCALL GetInt(const KSweepIndex& at, int32_t* out) override;
    HRESULT QVN_STDCALL GetString(const wchar_t** out) override;
    HRESULT QVN_STDCALL GetModelData(IKEnumParamData** out) override;
    HRESULT QVN_STDCALL IsChanged() override;
    HRESULT QVN_STDCALL SetString(const wchar_t* text) override;
    HRESULT QVN_STDCALL GetLinkValue(uint32_t* out) override;
    HRESULT QVN_STDCALL IsLinkFree() override;
    HRESULT QVN_STDCALL GetLinkOption(int32_t option, int32_t* out) override;
    HRESULT QVN_STDCALL GetFlags(int32_t* out) override;
    HRESULT QVN_STDCALL GetUserWord(uint32_t* out) override;
    HRESULT QVN_STDCALL GetInterfaceValue(IUnknown** out) override;

    virtual ~KParameterData();
    virtual void SetReal(const KSweepIndex& at, double value);
    virtual void ClearChanged();
    virtual void SetInt(const KSweepIndex& at, int32_t value);

    // Resolves what the writes of a pass over the grid need of this value (see KWritePlan).
    virtual void PlanWrites(KWritePlan& plan);
    // SetText once its type test has passed.
    void StoreText(const char* text);

    bool IsBad() const { return m_Valid != kParamDataValid; }
    bool OwnsData() const { return m_OwnsData; }
    uint32_t GetCapacity() const { return m_Capacity; }
    IKParamDef* GetParamDef() const { return m_ParamDef; }

    // Answers the type whose unset marker now fills every number of the value, or
    // kParamTypeEndMarker when it filled none.
    int32_t Resize(int32_t n1, int32_t n2);
    void SetCmplx(const KSweepIndex& at, complex value);
    void SetText(const char* text);
    void SetModelData(IKEnumParamData* list);

    void SetRealData(const KRealParameter* source);
    void SetCmplxData(const KCmplxParameter* source);
    void SetCmplxFromReal(const KRealParameter* source);
    void MakeOwnCopy();
    void ChangeType(int32_t newType);
    // The containers after a type test; a mismatch throws std::runtime_error with its message.
    KRealParameter* GetRealContainer();
    KCmplxParameter* GetCmplxContainer();
    IKEnumParamData* GetModelList();

protected:
    // ownSetters: the value's SetReal and SetInt are those a plan stands for; changed: the
    // flag they keep, if any.
    void ResolvePlan(KWritePlan& plan, bool ownSetters, bool* changed);

    // Validity test of an operation: reports a bad object and tells the caller to refuse.
    bool RefuseBad(const CheckSite& site) const;
    // The definition's type code, 7 when there is none or it cannot be read.
    int32_t DefType() const;
    bool CheckParamType(int32_t requested) const;
    // CheckParamType, with a mismatch told to the owner.
    bool AcceptsType(int32_t requested) const;
    template <class T, class Convert>
    HRESULT ReadReal(int32_t requested, const KSweepIndex& at, T* out, Convert convert);
    // A getter that the definition answers, after the validity test; S_OK unless the
    // definition's own result is asked for.
    template <class T>
    HRESULT AskDefinition(const CheckSite& bad, const CheckSite& noDef, T* out,
                          HRESULT (QVN_STDCALL IKParamDef::*getter)(T*), bool passResult);
    void ReportToOwner(int32_t kind, const char* text) const;
    // Runs an interface operation so that no exception leaves it.
    template <class Body>
    HRESULT Guarded(Body&& body) noexcept
    {
        try {
            return body();
        } catch (...) {
            return HandleException();
        }
    }
    // Reports the exception in flight as the host expects and gives E_FAIL.
    HRESULT HandleException() const noexcept;

    KRealParameter* FetchRealData();
    // The value's own container of kind C, made (and another kind dropped) when absent.
    template <class C>
    C* OwnedContainer();
    template <class C, class T>
    void ReplaceContainer(const C* source, const T& unset);
    KVarDimBase* FetchCmplxData();
    void FreeData();
    void CopyFrom(const KParameterData& other);
    void SetUpData(KVarDimBase* data, bool ownsData);
    HRESULT GetDims(int which, int32_t* out);
    void DropData();

    IKParamDef* m_ParamDef = nullptr;
    int32_t m_Type = kParamTypeEndMarker;
    KParamDataOwner* m_pOwner = nullptr;
    bool m_OwnsData = false;
    bool m_bFetchFromOwner = false;
    uint32_t m_Capacity = 0;
    uint32_t m_UserWord = 0;
    // One container per kind of data, so that no operation can read one kind as another.
    KVarDimBase* m_uNumData = nullptr;   // real types: KRealParameter; complex: KCmplxParameter or KRealParameter
    wchar_t* m_uStrData = nullptr;       // text types
    IKEnumParamData* m_uModelData = nullptr;  // data model: normally a KParamArray
    uint32_t m_Valid = kParamDataValid;
};

bool qvn_CheckType(IKParamDef* def, int32_t type);

}  // namespace qvn
