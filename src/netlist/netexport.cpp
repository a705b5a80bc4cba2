/*
 * Opens and at once closes one network over the given terminal nodes on the builder, reports
 * success, and publishes that function through a constant pointer.
 */
#include "netlist/netexport.h"

#include "qvn/netbuilder.h"

namespace qvn {

bool ExportAggregateNetlist(IKNetlistBuilder* builder, int32_t level, int32_t nTerm, const int32_t* termNodes,
                            int32_t nFreq, const double* freqs, KModelComponent* components, IUnknown* callback)
{
    builder->BeginNetwork(nTerm, termNodes);
    builder->EndNetwork();
    return true;
}

constinit const PFN_ExportAggregateNetlist g_pfnExportAggregateNetlist = &ExportAggregateNetlist;

}  // namespace qvn
