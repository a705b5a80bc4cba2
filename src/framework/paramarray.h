// The parameter list of one element instance, read by the host through IKEnumParamData, and
// the choice of one of several parameter sets by binning values through IKBinnedParameters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/write_epoch.h"
#include "qvn/params.h"

namespace qvn {

class KParameterData;

// The most parameters, or binning values, that the library takes from the host: far beyond
// what any model needs, and small enough that a wrong count is refused before it allocates.
inline constexpr int32_t kMaxHostCount = 1 << 20;

// Binning parameters (definition flag 0x800000) come in minimum and maximum pairs in list
// order; a set is a position along the first sweep index of those parameters.
class KBinnedParameters : public IKBinnedParameters {
public:
    explicit KBinnedParameters(IKEnumParamData* list) : m_pList(list) {}
    KBinnedParameters(const KBinnedParameters&) = delete;
    KBinnedParameters& operator=(const KBinnedParameters&) = delete;

    HRESULT QVN_STDCALL SetNumbBinValues(int32_t count) override;
    HRESULT QVN_STDCALL SetBinValue(int32_t index, double value) override;
    HRESULT QVN_STDCALL SelectSet() override;
    HRESULT QVN_STDCALL GetSelectedSet(int32_t* out) override;
    HRESULT QVN_STDCALL GetErrorText(const char** out) override;

protected:
    ~KBinnedParameters() { delete[] m_BinValues; }

private:
    HRESULT Select();

    double* m_BinValues = nullptr;
    int32_t m_NumbBinValues = 0;
    int32_t m_SelectedSet = 0;
    std::string m_ErrorText;
    IKEnumParamData* m_pList;
};

// Owned by its component (or by the value holding it); neither interface counts references.
class KParamArray : public IKEnumParamData, public KBinnedParameters {
public:
    explicit KParamArray(int32_t reserve = 0);
    virtual ~KParamArray();
    KParamArray(const KParamArray&) = delete;
    KParamArray& operator=(const KParamArray&) = delete;

    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    ULONG QVN_STDCALL AddRef() override { return 2; }
    ULONG QVN_STDCALL Release() override { return 1; }
    HRESULT QVN_STDCALL Item(int32_t index, IKParameterData** out) override;
    HRESULT QVN_STDCALL Count(int32_t* out) override;
    HRESULT QVN_STDCALL ItemEx(int32_t index, IKParameterDataEx** out) override;

    // Null outside the list.
    KParameterData* ItemAt(int32_t index) const
    {
        return index >= 0 && index < Size() ? m_Params[static_cast<size_t>(index)] : nullptr;
    }
    int32_t Size() const { return static_cast<int32_t>(m_Params.size()); }
    void Reserve(int32_t n);
    // The array takes the value; Clear deletes it.
    void Append(KParameterData* value)
    {
        InvalidateWritePlans();
        m_Params.push_back(value);
    }
    // Deletes every value, then empties the list.
    void Clear();
    void ShowError(int32_t code, const char* text);

private:
    std::vector<KParameterData*> m_Params;
};

}  // namespace qvn
