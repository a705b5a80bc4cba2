/*
 * Tracks whether an aggregate component's parameter value changed. Each real or integer setter
 * compares the new value with the stored one before storing it. Planned writes get the same flag
 * to keep. IsChanged reports the flag for numbers; for a data-model value it counts owned data as
 * changed, otherwise asks the list's items; any other kind reports S_OK.
 */
#include "framework/agparam.h"

#include <typeinfo>

#include "framework/check_sites.h"

namespace qvn {

KAgParameterData::KAgParameterData(IKParamDef* def)
    : KParameterData(def, nullptr, static_cast<KVarDimBase*>(nullptr), true)
{
}

KAgParameterData::~KAgParameterData() = default;

void KAgParameterData::SetReal(const KSweepIndex& at, double value)
{
    // Once set, the flag stays set until ClearChanged, so the old value is read only while it is
    // clear.
    if (!m_bChanged) {
        double old = kUnsetReal;
        // Exact equality: a NaN always counts as a change.
        m_bChanged = !(GetReal(at, &old) == S_OK && old == value);
    }
    KParameterData::SetReal(at, value);
}

void KAgParameterData::SetInt(const KSweepIndex& at, int32_t value)
{
    if (!m_bChanged) {
        // A failed read of the old value counts as a change, as in SetReal.
        int32_t old = kUnsetInt;
        m_bChanged = !(GetInt(at, &old) == S_OK && old == value);
    }
    KParameterData::SetInt(at, value);
}

void KAgParameterData::ClearChanged() { m_bChanged = false; }

// Planned writes keep this value's change flag as its own SetReal and SetInt do.
void KAgParameterData::PlanWrites(KWritePlan& plan)
{
    // The second argument is true only when the object is exactly this class, not a class derived
    // from it.
    ResolvePlan(plan, typeid(*this) == typeid(KAgParameterData), &m_bChanged);
}

HRESULT KAgParameterData::IsChanged()
{
    return Guarded([&]() -> HRESULT {
        int32_t type = kParamTypeEndMarker;
        GetType(&type);
        switch (type) {
        case IKParamDef::Real:
        case IKParamDef::Integer: return m_bChanged ? S_OK : S_FALSE;
        // A data-model value that owns its data counts as changed; one that refers to a list is
        // changed when any item of that list is.
        case IKParamDef::DataModel: return OwnsData() ? S_OK : ListChanged();
        default: return S_OK;
        }
    });
}

HRESULT KAgParameterData::ListChanged()
{
    IKEnumParamData* list = nullptr;
    HRESULT hr = GetModelData(&list);
    // A list that cannot be read counts as changed.
    if (!Check(list != nullptr && hr == S_OK, sites::kAgParamModelData)) return S_OK;
    int32_t count = 0;
    list->Count(&count);
    for (int32_t i = 0; i < count; ++i) {
        IKParameterData* item = nullptr;
        list->Item(i, &item);
        // The first changed item decides; null items are skipped, and an empty list reads as
        // unchanged.
        if (item && item->IsChanged() == S_OK) return S_OK;
    }
    return S_FALSE;
}

}  // namespace qvn
