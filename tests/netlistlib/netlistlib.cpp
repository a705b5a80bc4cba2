// A test library that hands out its framework copy's simulator-option access.
#include "netlistlib_api.h"

#include "netlist/simoptions.h"

namespace {
constexpr NetlistLibApi kApi = {
    {&qvn::GetSpiceOptions, &qvn::GetSpectreOptions, &qvn::GetVoranOptions, &qvn::GetCommonOptions,
     &qvn::GetZYTRFIOptions, &qvn::GetHBOptions},
    &qvn::GetBoolOption,
    &qvn::GetIntOption,
    &qvn::GetRealOption,
    &qvn::GetStringOption,
    &qvn::GetSpiceRealOption,
    &qvn::GetHBIntOption,
    &qvn::GetVoranStringOption,
};
}  // namespace

extern "C" __attribute__((visibility("default"))) const NetlistLibApi* NetlistLibEntry() { return &kApi; }
