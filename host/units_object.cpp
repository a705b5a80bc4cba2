/*
 * Answers multiplier queries from a per-kind table, logging each asked kind even when out is null.
 */
#include "units_object.h"

namespace standin {

HRESULT QVN_STDCALL UnitsObject::GetCurrentMultiplier(int32_t unitType, int32_t* out)
{
    m_Asked.push_back(unitType);
    if (!out) return E_POINTER;
    auto it = m_Current.find(unitType);
    if (it == m_Current.end()) return S_FALSE;
    *out = it->second;
    return S_OK;
}

}  // namespace standin
