/*
 * Wraps host parameter interfaces so that callers get plain values instead of HRESULTs. Each
 * reader starts from zero or null and returns whatever the interface wrote. The result is that a
 * null parameter, or a call that leaves the out-value unwritten, reads as 0. The data-block and
 * binned-set accessors instead throw std::runtime_error as soon as a list or interface is missing.
 * The binned reader combines the selected set with a parameter's row count to choose which element
 * to read.
 */
#include "framework/paramutil.h"

#include <cstdio>
#include <cwchar>
#include <stdexcept>

#include "win32/win32.h"

namespace qvn {

double KParamAccess::GetReal(const KSweepIndex& at) const
{
    double value = 0.0;
    // A failed GetReal is not reported; the caller sees 0.0 unless the callee wrote something
    // first.
    if (m_Param) m_Param->GetReal(at, &value);
    return value;
}

int32_t KParamAccess::GetNumbRows() const
{
    int32_t n = 0;
    if (m_Param) m_Param->GetNumbRows(&n);
    return n;
}

int32_t KParamAccess::GetNumbCols() const
{
    int32_t n = 0;
    if (m_Param) m_Param->GetNumbCols(&n);
    return n;
}

complex KParamAccess::GetCmplx(const KSweepIndex& at) const
{
    complex value(0.0, 0.0);
    if (m_Param) m_Param->GetCmplx(at, &value);
    return value;
}

int32_t KParamAccess::GetInt(const KSweepIndex& at) const
{
    int32_t value = 0;
    if (m_Param) m_Param->GetInt(at, &value);
    return value;
}

const wchar_t* KParamAccess::GetString() const
{
    const wchar_t* text = nullptr;
    if (m_Param) m_Param->GetString(&text);
    return text;
}

HRESULT KParamAccess::SetRealAsText(double value) const
{
    // The buffer is zero-filled and at most 31 characters are written, so the text stays
    // terminated even when _snwprintf truncates. %g keeps six significant digits, so 3.14159265 is
    // stored as "3.14159".
    wchar_t text[32] = {};
    _snwprintf(text, 31, L"%g", value);
    return SetString(text);
}

HRESULT KParamAccess::SetString(const wchar_t* text) const
{
    // Unlike the readers, a null parameter makes a write fail visibly with E_POINTER.
    if (!m_Param) return E_POINTER;
    return m_Param->SetString(text);
}

IKParameterData* KDataBlockAccess::GetParam(int32_t index) const
{
    // Each of the three steps fails with its own message, so the caller can tell a missing block
    // from a missing list or a missing item.
    if (!m_Block) throw std::runtime_error("Data block not found");
    IKEnumParamData* list = nullptr;
    if (FAILED(m_Block->GetModelData(&list)) || !list)
        throw std::runtime_error("Failed to retrieve parameter enumeration interface from data block");
    IKParameterData* param = nullptr;
    if (FAILED(list->Item(index, &param)) || !param)
        throw std::runtime_error("Failed to retrieve parameter from data block");
    return param;
}

KBinnedSetAccess::KBinnedSetAccess(IKParameterData* block)
{
    if (!block || FAILED(block->GetModelData(&m_List)) || !m_List)
        throw std::runtime_error("Parameter enumeration interface not found.");
    void* binned = nullptr;
    // The binning interface is taken from the block's parameter list, not from the block itself.
    if (FAILED(m_List->QueryInterface(kIID_IKBinnedParameters, &binned)) || !binned)
        throw std::runtime_error("Binned parameters interface not found.");
    m_Binned = static_cast<IKBinnedParameters*>(binned);
}

HRESULT KBinnedSetAccess::SetNumbBinValues(int32_t count) const { return m_Binned->SetNumbBinValues(count); }

HRESULT KBinnedSetAccess::SetBinValue(int32_t index, double value) const
{
    return m_Binned->SetBinValue(index, value);
}

// Only S_OK counts as success; S_FALSE or any failure gives false.
bool KBinnedSetAccess::SelectSet() const { return m_Binned->SelectSet() == S_OK; }

int32_t KBinnedSetAccess::GetSelectedSet() const
{
    int32_t set = 0;
    // Reads as set 0 when the call leaves the value unwritten.
    m_Binned->GetSelectedSet(&set);
    return set;
}

double KBinnedSetAccess::GetReal(int32_t index) const
{
    IKParameterData* param = nullptr;
    m_List->Item(index, &param);
    if (!param) return 0.0;
    int32_t rows = 0;
    param->GetNumbRows(&rows);
    // More than one row means one value per set. For example, with 4 rows and set 2 selected, the
    // read is at (2, 0); a scalar with 1 row is read at (0, 0).
    int32_t set = rows > 1 ? GetSelectedSet() : 0;
    double value = 0.0;
    param->GetReal(KSweepIndex(set, 0), &value);
    return value;
}

}  // namespace qvn
