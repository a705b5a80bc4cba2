// The stand-in host's units object: the project's current multiplier of each unit kind,
// set by the tests, and a record of the kinds the library asked for.
#pragma once

#include <map>
#include <vector>

#include "qvn/units.h"

namespace standin {

class UnitsObject : public IHostUnits {
public:
    HRESULT QVN_STDCALL GetCurrentMultiplier(int32_t unitType, int32_t* out) override;

    void SetCurrent(int32_t unitType, int32_t multiplier) { m_Current[unitType] = multiplier; }
    // The kind has no current unit: the library's preset answer stays.
    void Forget(int32_t unitType) { m_Current.erase(unitType); }
    const std::vector<int32_t>& Asked() const { return m_Asked; }
    void ClearAsked() { m_Asked.clear(); }

private:
    std::map<int32_t, int32_t> m_Current;
    std::vector<int32_t> m_Asked;
};

}  // namespace standin
