// The aggregate netlist export: every component of an aggregate written into the host's
// netlist builder, either extracted nested by its own model, replaced by a circuit that one
// of the host's net extractors fits to its Y matrices, or as a plain element.
#pragma once

#include <cstdint>

#include "framework/aggexport.h"
#include "qvn/extract.h"

namespace qvn {

bool ExportAggregateNetlist(IKNetlistBuilder* builder, int32_t level, int32_t nTerm, const int32_t* termNodes,
                            int32_t nFreq, const double* freqs, KModelComponent* components, IUnknown* callback);

}  // namespace qvn
