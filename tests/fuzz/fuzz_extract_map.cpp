// The extractor map comes from a text file beside the host program.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "netlist/extraction/extract_map.h"

namespace {
// Knows one class name, so that entries get an extractor.
class OneExtractor : public qvn::IKAvailableNetExtractors {
public:
    IKNetworkExtractor* FindExtractor(const char* className) override
    {
        return std::string(className) == "KExtract_MatrixFit" ? reinterpret_cast<IKNetworkExtractor*>(this) : nullptr;
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    OneExtractor list;
    qvn::ExtractorsManager manager(&list, in);
    for (const char* name : {"NPORT_F", "SUBCKT", "SDIODE", "", "!"}) {
        for (int32_t level : {INT_MIN, -1, 0, 1, 2, 3, 4, 1000, INT_MAX}) {
            double limit = -1.0;
            manager.FindExtractor(name, level, &limit);
            manager.FindExtractor(name, level, nullptr);
        }
    }
    return 0;
}
