// One-call readers and writers of host parameter values and parameter lists: a parameter,
// the parameters of a data block, the selected set of binned parameters, and holders of a
// dimensioned value. None of them counts references.
#pragma once

#include <cstdint>

#include "foundation/complex.h"
#include "framework/vardim.h"
#include "qvn/paramdef.h"
#include "qvn/params.h"

namespace qvn {

// The parameter types whose value is a text.
inline constexpr bool IsTextKind(int32_t type)
{
    return type == IKParamDef::String || type == IKParamDef::ElementName || type == IKParamDef::InfoString ||
           type == IKParamDef::FileName;
}

// A null parameter reads as zero, a null text and failing writes.
class KParamAccess {
public:
    explicit KParamAccess(IKParameterData* param) : m_Param(param) {}

    double GetReal(const KSweepIndex& at) const;
    int32_t GetNumbRows() const;
    int32_t GetNumbCols() const;
    complex GetCmplx(const KSweepIndex& at) const;
    int32_t GetInt(const KSweepIndex& at) const;
    const wchar_t* GetString() const;
    HRESULT SetRealAsText(double value) const;
    HRESULT SetString(const wchar_t* text) const;

private:
    IKParameterData* m_Param;
};

// The parameters of a data block: a data-model parameter whose value is a parameter list.
class KDataBlockAccess {
public:
    explicit KDataBlockAccess(IKParameterData* block) : m_Block(block) {}

    // Throws std::runtime_error when the block, its list or the parameter is missing.
    IKParameterData* GetParam(int32_t index) const;

private:
    IKParameterData* m_Block;
};

// The binned parameter sets of a data block.
class KBinnedSetAccess {
public:
    // Throws std::runtime_error when the block gives no list or the list no binning.
    explicit KBinnedSetAccess(IKParameterData* block);

    HRESULT SetNumbBinValues(int32_t count) const;
    HRESULT SetBinValue(int32_t index, double value) const;
    bool SelectSet() const;
    int32_t GetSelectedSet() const;
    // A vector parameter read at the selected set, a scalar at its only value.
    double GetReal(int32_t index) const;

private:
    IKEnumParamData* m_List = nullptr;
    IKBinnedParameters* m_Binned = nullptr;
};

template <class Imp, class T>
class KDimHolder {
public:
    KDimHolder() : m_Data(new Imp()) {}
    ~KDimHolder() { delete m_Data; }
    KDimHolder(const KDimHolder&) = delete;  // one owner of the container
    KDimHolder& operator=(const KDimHolder&) = delete;

    void Resize(const int32_t sizes[2]) { m_Data->Resize(sizes); }
    T& At(const KSweepIndex& at) { return m_Data->At(at); }

private:
    Imp* m_Data;
};

using KRealDimHolder = KDimHolder<KVarDimRealImp, double>;
using KCmplxDimHolder = KDimHolder<KVarDimCmplxImp, complex>;

}  // namespace qvn
