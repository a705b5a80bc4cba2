// A test library that hands out its framework copy's simulator-option access and line-data
// conversions.
#include "netlistlib_api.h"

#include "../library_entry.h"
#include "netlist/extraction/circuits.h"
#include "netlist/extraction/simoptions.h"

namespace {
// Entries follow the field order of NetlistLibApi, the six option getters in the Spice, Spectre,
// Voran, Common, ZYTRFI, HB order that its comment gives. The cast spells out the evenOddToRLGC
// field's exact signature, which fixes which form of EvenOddToRLGC is taken.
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
    &qvn::forwarding::GetSpiceRealOption,
    &qvn::forwarding::GetHBIntOption,
    &qvn::forwarding::GetVoranStringOption,
    &qvn::ComputeLineRLGC,
    static_cast<void (*)(double, double, double, const qvn::complex*, const qvn::complex*, double**, double**,
                         double**, double**)>(&qvn::EvenOddToRLGC),
};
}  // namespace

// Returns the address of the one static table, so each call gives the same pointer, valid only
// while the library stays loaded.
QVN_LIBRARY_ENTRY const NetlistLibApi* NetlistLibEntry() { return &kApi; }
