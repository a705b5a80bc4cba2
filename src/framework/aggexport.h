// The entry through which an aggregate model writes its component netlist into the host's
// netlist builder. The export itself lives in the netlist layer, above this one; that layer
// defines the pointer, constant-initialised, so that it is set before any code runs.
#pragma once

#include <cstdint>

#include "qvn/base.h"

struct IKNetlistBuilder;

namespace qvn {

class KModelComponent;

// builder and level as the host passed them to ExtractModel; the terminals' node numbers;
// the frequencies of the first sweep; the head of the component list; the extraction
// callback, handed on to nested extractions. Always answers true when it returns.
using PFN_ExportAggregateNetlist = bool (*)(IKNetlistBuilder* builder, int32_t level, int32_t nTerm,
                                            const int32_t* termNodes, int32_t nFreq, const double* freqs,
                                            KModelComponent* components, IUnknown* callback);

extern const PFN_ExportAggregateNetlist g_pfnExportAggregateNetlist;

}  // namespace qvn
