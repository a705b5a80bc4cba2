// The stand-in host's built-in elements SDIODE, NPORT_F and SUBCKT: the host's own element
// records and parameter definitions, which device models use as sub-elements.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host_params.h"
#include "qvn/paramdef.h"
#include "qvn/record.h"

namespace standin {

class BuiltinRecord;

// Makes the model of a built-in element for its record's CreateInstance (aggregation and the
// identifier are already checked). Unset, the record makes no model: E_NOTIMPL, null.
using LeafModelFactory = std::function<HRESULT(BuiltinRecord& record, REFIID riid, void** out)>;

struct BuiltinParam {
    std::wstring name;
    int32_t type;
    int32_t unitType;
    int32_t flags;
    std::wstring defaultText;
};

struct BuiltinOpPoint {
    std::wstring name;
    int32_t value;
    int32_t flags;
};

struct BuiltinData {
    std::wstring categoryPath;  // levels separated by backslashes, the last one the name
    int32_t numbNodes;          // 0 for an element whose node count comes from the aggregate
    int32_t elementFlags;
    std::vector<BuiltinParam> params;  // "ID" first
    std::vector<BuiltinOpPoint> opPoints;
};

class BuiltinRecord : public IKElementRecord3 {
public:
    BuiltinRecord(BuiltinData data, const LeafModelFactory& factory);

    const std::wstring& Name() const { return m_ElementName; }

    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    ULONG QVN_STDCALL AddRef() override { return 2; }
    ULONG QVN_STDCALL Release() override { return 1; }
    HRESULT QVN_STDCALL CreateInstance(IUnknown* outer, REFIID riid, void** out) override;
    HRESULT QVN_STDCALL LockServer(BOOL) override { return S_OK; }
    HRESULT QVN_STDCALL GetElementType(int32_t* out) override;
    HRESULT QVN_STDCALL GetNumbNodes(int32_t* out) override;
    HRESULT QVN_STDCALL GetName(const wchar_t** out) override;
    HRESULT QVN_STDCALL GetCategory(int32_t levelZB, const wchar_t** out) override;
    HRESULT QVN_STDCALL GetSymbolName(const wchar_t** out) override;
    HRESULT QVN_STDCALL GetDescription(const wchar_t** out) override;
    HRESULT QVN_STDCALL GetAuxPair(int32_t* first, int32_t* second) override;
    HRESULT QVN_STDCALL GetNumbParamDefs(int32_t* out) override;
    HRESULT QVN_STDCALL GetParamDef(int32_t index, IKParamDef** out) override;
    HRESULT QVN_STDCALL GetCategoryDepth(int32_t* out) override;
    HRESULT QVN_STDCALL IsSameCategory(IKElementRecord* other) override;
    HRESULT QVN_STDCALL IsCategoryBefore(IKElementRecord* other) override;
    HRESULT QVN_STDCALL GetNumbInternalNames(int32_t* out) override;
    HRESULT QVN_STDCALL GetInternalName(int32_t index, const wchar_t** out) override;
    HRESULT QVN_STDCALL GetAuxValue(int32_t* out) override;
    HRESULT QVN_STDCALL GetAuxKind(int32_t* out) override;
    HRESULT QVN_STDCALL GetVendor(const wchar_t** out) override;
    HRESULT QVN_STDCALL GetElementFlags(int32_t* out) override;
    HRESULT QVN_STDCALL SetName(const wchar_t* name) override;
    HRESULT QVN_STDCALL GetTag(const wchar_t** out) override;
    HRESULT QVN_STDCALL SetTag(const wchar_t* tag) override;
    HRESULT QVN_STDCALL GetDelegateObject(IUnknown** out) override;
    HRESULT QVN_STDCALL GetComment(const wchar_t** out) override;
    HRESULT QVN_STDCALL GetNumbOpPoints(int32_t* out) override;
    HRESULT QVN_STDCALL GetOpPointName(int32_t indexZB, const wchar_t** out) override;
    HRESULT QVN_STDCALL GetOpPointValue(int32_t indexZB, int32_t* out) override;
    HRESULT QVN_STDCALL GetOpPointFlags(int32_t indexZB, int32_t* out) override;

private:
    int Compare(IKElementRecord* other);

    std::vector<std::wstring> m_Levels;  // six, unused ones empty; the name at the last used
    int32_t m_Depth;
    std::wstring m_ElementName;
    std::wstring m_Tag;
    BuiltinData m_Data;
    std::vector<std::unique_ptr<HostParamDef>> m_Defs;
    const LeafModelFactory& m_Factory;
};

// The host's parameter indices written as integers into SDIODE (all others are reals).
inline constexpr int kSDiodeIntegerIndices[] = {31, 32, 33, 34, 48, 58, 59};

// SDIODE, NPORT_F and SUBCKT, in that order.
std::vector<std::unique_ptr<BuiltinRecord>> MakeBuiltinRecords(const LeafModelFactory& factory);

}  // namespace standin
