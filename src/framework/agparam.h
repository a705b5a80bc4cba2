// The parameter value that every component of an aggregate holds: a value that remembers
// whether a setter changed it since its flag was last cleared.
#pragma once

#include "framework/paramdata.h"

namespace qvn {

class KAgParameterData : public KParameterData {
public:
    // Owning, no owner; numbers start as a 1 x 1 unset value, texts without a text.
    explicit KAgParameterData(IKParamDef* def);
    ~KAgParameterData() override;

    // S_OK: changed (or a kind whose changes are not tracked); S_FALSE: unchanged.
    HRESULT QVN_STDCALL IsChanged() override;
    void SetReal(const KSweepIndex& at, double value) override;
    void ClearChanged() override;
    void SetInt(const KSweepIndex& at, int32_t value) override;
    void PlanWrites(KWritePlan& plan) override;

private:
    HRESULT ListChanged();

    bool m_bChanged = true;
};

}  // namespace qvn
