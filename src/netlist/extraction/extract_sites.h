// Check sites of the netlist export's extractor access.
#pragma once

#include "foundation/report.h"

namespace qvn::sites {

inline constexpr const char* kExtractorUtilitiesFile = "..\\ComSim\\ExtractorUtilities";
inline constexpr CheckSite kExtractorService{"(s_pIntf)", kExtractorUtilitiesFile, 63, "CF"};
inline constexpr const char* kExtractorServiceText =
    "simulators\\qvnmath.dll missing, or its exported functions have changed!";

// The line-data conversions of the circuit writers.
inline constexpr CheckSite kLineFrequency{"f>0", kExtractorUtilitiesFile, 312, "PF"};
inline constexpr CheckSite kModeFrequency{"w>=0", kExtractorUtilitiesFile, 402, "PF"};

}  // namespace qvn::sites
