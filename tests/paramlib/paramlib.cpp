// A test library: parameter values and lists of its own framework copy, for tests that read
// them through the host's interfaces.
#include "paramlib_api.h"
#include "../library_entry.h"

#include <deque>
#include <memory>
#include <string>

#include "framework/agparam.h"
#include "framework/paramarray.h"
#include "framework/paramdef.h"

namespace {

// A component's value whose validity word a test can spoil.
class TestValue : public qvn::KAgParameterData {
public:
    using qvn::KAgParameterData::KAgParameterData;
    void Spoil() { m_Valid = 0; }
};

struct OwnDef {
    std::wstring name;
    std::unique_ptr<qvn::KParamDef> def;
};
std::deque<OwnDef> g_Defs;  // freed at unload; the definitions point at these names

TestValue* Lib(IKParameterDataEx* value) { return static_cast<TestValue*>(value); }
qvn::KParamArray* Lib(IKEnumParamData* array) { return static_cast<qvn::KParamArray*>(array); }

IKParameterDataEx* NewValue(const wchar_t* name, int32_t type, int32_t flags)
{
    OwnDef& d = g_Defs.emplace_back();
    d.name = name;
    d.def = std::make_unique<qvn::KParamDef>(d.name.c_str(), type, 15, flags, L"", L"", 0, nullptr);
    return new TestValue(d.def.get());
}

const ParamLibApi kApi = {
    &NewValue,
    [](IKParamDef* def) -> IKParameterDataEx* { return new TestValue(def); },
    [](IKParameterDataEx* v) { delete Lib(v); },
    [](IKParameterDataEx* v, int32_t n1, int32_t n2) { Lib(v)->Resize(n1, n2); },
    [](IKParameterDataEx* v, KSweepIndex at, double x) { Lib(v)->SetReal(at, x); },
    [](IKParameterDataEx* v, KSweepIndex at, int32_t x) { Lib(v)->SetInt(at, x); },
    [](IKParameterDataEx* v, KSweepIndex at, double re, double im) { Lib(v)->SetCmplx(at, qvn::complex(re, im)); },
    [](IKParameterDataEx* v, const char* text) { Lib(v)->SetText(text); },
    [](IKParameterDataEx* v, IKEnumParamData* list) { Lib(v)->SetModelData(list); },
    [](IKParameterDataEx* v) { Lib(v)->ClearChanged(); },
    [](IKParameterDataEx* v) { Lib(v)->Spoil(); },
    []() -> IKEnumParamData* { return new qvn::KParamArray(); },
    [](IKEnumParamData* a, IKParameterDataEx* v) { Lib(a)->Append(Lib(v)); },
    [](IKEnumParamData* a) {
        Lib(a)->Clear();
        delete Lib(a);
    },
};

}  // namespace

QVN_LIBRARY_ENTRY const ParamLibApi* ParamLibEntry() { return &kApi; }
