// Check sites of the netlist export's extractor access.
#pragma once

#include "foundation/report.h"

namespace qvn::sites {

inline constexpr CheckSite kExtractorService{"(s_pIntf)", "..\\ComSim\\ExtractorUtilities", 63, "CF"};
inline constexpr const char* kExtractorServiceText =
    "simulators\\qvnmath.dll missing, or its exported functions have changed!";

}  // namespace qvn::sites
