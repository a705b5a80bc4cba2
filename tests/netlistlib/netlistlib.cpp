// A test library that hands out its framework copy's simulator-option access.
#include "netlistlib_api.h"

#include "library_entry.h"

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

QVN_LIBRARY_ENTRY const NetlistLibApi* NetlistLibEntry() { return &kApi; }
