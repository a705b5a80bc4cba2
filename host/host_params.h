// The stand-in host's parameter objects: the frequency sweep "_FREQ" and the parameter
// values and lists of an element instance, which a model's initialisation reads. They count
// the references the library takes, so tests can see that it gives them back.
#pragma once

#include <atomic>
#include <complex>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qvn/paramdef.h"
#include "qvn/params.h"

namespace standin {

// What a definition's getters throw when told to: the host's fatal error, memory exhaustion,
// a standard exception or something else.
enum class HostThrow { None, Fatal, OutOfMemory, Standard, Other };

class HostParamDef : public IKParamDef2 {
public:
    HostParamDef(std::wstring name, int32_t type, int32_t unitType, int32_t flags);

    void ThrowOnRead(HostThrow what) { m_Throw = what; }
    int32_t RefCount() const { return m_Refs.load(); }
    const std::wstring& Name() const { return m_Name; }
    int32_t Type() const { return m_Type; }
    // What a host does that gives a parameter another type between initialisations.
    void Retype(int32_t type) { m_Type = type; }

    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    // Counted atomically: the built-in elements' definitions are shared by every thread's models.
    ULONG QVN_STDCALL AddRef() override { return static_cast<ULONG>(++m_Refs); }
    ULONG QVN_STDCALL Release() override { return static_cast<ULONG>(--m_Refs); }
    HRESULT QVN_STDCALL GetName(const wchar_t** out) override;
    HRESULT QVN_STDCALL GetDefault(const wchar_t** out) override;
    HRESULT QVN_STDCALL GetDescription(const wchar_t** out) override;
    HRESULT QVN_STDCALL GetUnitType(int32_t* out) override;
    HRESULT QVN_STDCALL GetType(int32_t* out) override;
    HRESULT QVN_STDCALL GetFlags(int32_t* out) override;
    HRESULT QVN_STDCALL SetFlags(int32_t flags) override;
    HRESULT QVN_STDCALL SetDefault(const wchar_t* text) override;
    HRESULT QVN_STDCALL GetNumbEnums(int32_t* out) override;
    HRESULT QVN_STDCALL GetEnumName(int32_t index, const wchar_t** out) override;
    HRESULT QVN_STDCALL GetEnumIndex(const wchar_t* text, int32_t* out) override;
    HRESULT QVN_STDCALL AddEnum(int32_t index, const wchar_t* text) override;

private:
    void MaybeThrow() const;

    std::wstring m_Name;
    std::wstring m_Default;
    int32_t m_Type;
    int32_t m_UnitType;
    int32_t m_Flags;
    std::atomic<int32_t> m_Refs{0};
    HostThrow m_Throw = HostThrow::None;
};

class HostParamList;

// One parameter value as the host hands it to a model. Numbers are a table of rows x columns
// stored with the first index fastest; a 1 x 1 value answers every point, a vector (one
// column) ignores the second index, and a point outside the table gives E_INVALIDARG.
class HostParam : public IKParameterDataEx {
public:
    // Unit code 15 (none) unless given; the definition carries name, type, unit and flags.
    HostParam(std::wstring name, int32_t type, int32_t unitType = 15, int32_t flags = 0);

    HostParam& Values(int32_t rows, int32_t cols, std::vector<double> values);
    HostParam& Value(double v) { return Values(1, 1, {v}); }
    HostParam& Vector(std::vector<double> values);
    HostParam& Complexes(int32_t rows, int32_t cols, std::vector<std::complex<double>> values);
    HostParam& Text(std::wstring text);
    HostParam& List(HostParamList* list);
    HostParam& Changed(bool changed);
    // Its row count cannot be read: GetNumbRows answers E_FAIL.
    HostParam& FailRows(bool fail);
    // It cannot be evaluated at the points of this row and after: GetReal answers E_FAIL there.
    HostParam& FailReadsFrom(int32_t row);

    HostParamDef& Def() { return m_Def; }
    int32_t RefCount() const { return m_Refs; }
    const std::vector<std::wstring>& WrittenTexts() const { return m_Written; }

    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    ULONG QVN_STDCALL AddRef() override { return static_cast<ULONG>(++m_Refs); }
    ULONG QVN_STDCALL Release() override { return static_cast<ULONG>(--m_Refs); }
    HRESULT QVN_STDCALL GetUnitType(int32_t* out) override;
    HRESULT QVN_STDCALL GetType(int32_t* out) override;
    HRESULT QVN_STDCALL GetName(const wchar_t** out) override;
    HRESULT QVN_STDCALL GetNumbRows(int32_t* out) override;
    HRESULT QVN_STDCALL GetNumbCols(int32_t* out) override;
    HRESULT QVN_STDCALL GetReal(const KSweepIndex& at, double* out) override;
    HRESULT QVN_STDCALL GetCmplx(const KSweepIndex& at, qvn::complex* out) override;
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

private:
    // The element at a point, or -1 outside the table.
    long long Position(const KSweepIndex& at) const;
    bool IsNumber() const;

    HostParamDef m_Def;
    int32_t m_Rows = 1;
    int32_t m_Cols = 1;
    std::vector<double> m_Reals{0.0};
    std::vector<std::complex<double>> m_Complexes{{0.0, 0.0}};
    std::wstring m_Text;
    bool m_HasText = false;
    HostParamList* m_List = nullptr;
    bool m_Changed = true;
    bool m_FailRows = false;
    int32_t m_FailFrom = INT32_MAX;
    int32_t m_Refs = 0;
    std::vector<std::wstring> m_Written;
};

// The frequency sweep: a real vector "_FREQ" of the frequencies in hertz (unit code 0).
std::unique_ptr<HostParam> MakeSweep(std::vector<double> frequencies);

// The parameter list of an element instance, index 0 normally its "ID". The list owns its
// values; it can be told to fail its count or one item.
class HostParamList : public IKEnumParamData {
public:
    HostParam& Add(std::wstring name, int32_t type, int32_t unitType = 15, int32_t flags = 0);
    HostParam& operator[](size_t index) { return *m_Params[index]; }
    size_t Size() const { return m_Params.size(); }
    void FailCount(bool fail) { m_FailCount = fail; }
    void FailItem(int32_t index) { m_FailItem = index; }  // -1: none
    int32_t RefCount() const { return m_Refs; }

    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    ULONG QVN_STDCALL AddRef() override { return static_cast<ULONG>(++m_Refs); }
    ULONG QVN_STDCALL Release() override { return static_cast<ULONG>(--m_Refs); }
    HRESULT QVN_STDCALL Item(int32_t index, IKParameterData** out) override;
    HRESULT QVN_STDCALL Count(int32_t* out) override;
    HRESULT QVN_STDCALL ItemEx(int32_t index, IKParameterDataEx** out) override;

private:
    std::vector<std::unique_ptr<HostParam>> m_Params;
    bool m_FailCount = false;
    int32_t m_FailItem = -1;
    int32_t m_Refs = 0;
};

}  // namespace standin
