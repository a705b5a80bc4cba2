// A small model class with what the record template needs of a model: a default constructor,
// IKElectModel first, a counting AddRef and a virtual destructor. Its construction and
// construction-finishing can be made to fail; it counts the models alive in its module.
#pragma once

#include <new>
#include <stdexcept>

#include "qvn/model.h"

namespace recordtest {

enum ModelMode : int {
    kNormal,
    kFinishWithOne,  // FinishConstruction reports an unusable model
    kThrowStandard,  // the constructor throws a standard exception
    kThrowBadAlloc,
    kThrowOther,     // the constructor throws something outside the standard family
    kFinishThrows,
};

struct ModelCounters {
    int mode = kNormal;
    int live = 0;
    int made = 0;
};

// One per module: the test library and the test program count apart.
inline ModelCounters g_Counters;

class TestModel : public IKElectModel {
public:
    TestModel()
    {
        switch (g_Counters.mode) {
        case kThrowStandard: throw std::runtime_error("model construction failed");
        case kThrowBadAlloc: throw std::bad_alloc();
        case kThrowOther: throw 42;
        default: break;
        }
        ++g_Counters.live;
        ++g_Counters.made;
    }
    TestModel(const TestModel&) = delete;
    TestModel& operator=(const TestModel&) = delete;
    virtual ~TestModel() { --g_Counters.live; }

    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override
    {
        if (riid == qvn::kIID_IUnknown || riid == qvn::kIID_IKElectModel) {
            *out = static_cast<IKElectModel*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG QVN_STDCALL AddRef() override { return ++m_Refs; }
    ULONG QVN_STDCALL Release() override
    {
        const ULONG n = --m_Refs;
        if (n == 0) delete this;
        return n;
    }
    HRESULT QVN_STDCALL IsPassive() override { return S_FALSE; }
    HRESULT QVN_STDCALL IsNoiseless() override { return S_FALSE; }
    HRESULT QVN_STDCALL FinishConstruction() override
    {
        if (g_Counters.mode == kFinishWithOne) return 1;
        if (g_Counters.mode == kFinishThrows) throw std::runtime_error("finishing failed");
        return S_OK;
    }
    HRESULT QVN_STDCALL Initialize(IKParameterData*, IKEnumParamData*, IKElectModInterface*) override
    {
        return E_NOTIMPL;
    }
    HRESULT QVN_STDCALL GetYMatrix(const KSweepIndex*, qvn::complex***, int32_t*) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL GetNoiseMatrix(const KSweepIndex*, qvn::complex***, int32_t*) override
    {
        return E_NOTIMPL;
    }
    HRESULT QVN_STDCALL ResetWarnings() override { return S_OK; }

private:
    ULONG m_Refs = 0;
};

// One model class per record, so that each record reaches its own tables.
template <int N>
class TestModelOf : public TestModel {};

}  // namespace recordtest
