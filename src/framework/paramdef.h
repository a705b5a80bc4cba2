// One parameter definition of an element: a static object that the element record hands to
// the host by index and that parameter values keep a pointer to.
#pragma once

#include "qvn/paramdef.h"

namespace qvn {

// The texts and the choice names are the caller's (static literals in the model files) and
// are not copied. The constructors are constexpr so that the static arrays of the model files
// are constant-initialised: the host may read them during the record's attach.
class KParamDef : public IKParamDef2 {
public:
    constexpr KParamDef(const wchar_t* name, int32_t type, int32_t unitType, int32_t flags, const wchar_t* defaultText,
                        const wchar_t* description, int32_t enumCount, const wchar_t* const* enumNames)
        : m_Name(name),
          m_Default(defaultText),
          m_Description(description),
          m_UnitType(unitType),
          m_Type(type),
          m_Flags(flags),
          m_EnumCount(enumCount),
          m_EnumNames(enumNames)
    {
    }
    constexpr KParamDef() : KParamDef(L"default", Real, 15, 0, L"1", L"default", 0, nullptr) {}
    // Shares the source's texts; no enumerations.
    explicit KParamDef(IKParamDef* source);
    ~KParamDef();  // not virtual: static arrays are destroyed in place
    KParamDef(const KParamDef&) = delete;
    KParamDef& operator=(const KParamDef&) = delete;

    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    ULONG QVN_STDCALL AddRef() override { return 2; }
    ULONG QVN_STDCALL Release() override { return 1; }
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
    virtual void SetType(int32_t type);

    // Direct reads for the framework's own parameter values.
    const wchar_t* Name() const { return m_Name; }
    const wchar_t* DefaultText() const { return m_Default; }
    const wchar_t* Description() const { return m_Description; }
    int32_t UnitType() const { return m_UnitType; }
    int32_t Type() const { return m_Type; }
    int32_t Flags() const { return m_Flags; }
    int32_t EnumCount() const { return m_EnumCount; }
    const wchar_t* const* EnumNames() const { return m_EnumNames; }

private:
    struct AddedEnums;  // the choices added at run time, by name and by index

    const wchar_t* m_Name;
    const wchar_t* m_Default;
    const wchar_t* m_Description;
    int32_t m_UnitType;  // the host's parameter unit code (15 none, 16 text), not a unit kind
    int32_t m_Type;
    int32_t m_Flags;
    int32_t m_EnumCount;
    const wchar_t* const* m_EnumNames;
    // Made by the first AddEnum and freed by the destructor; a plain pointer keeps the
    // constructors constexpr over an incomplete type.
    AddedEnums* m_Added = nullptr;
};

}  // namespace qvn
