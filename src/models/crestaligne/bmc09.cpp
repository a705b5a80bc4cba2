// BMC09: the ring DRQ01 with R 8 and C 1e-13 beside "argdev8.s7p".
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kMembers = MixerShape(L"^DRQ01", 8.0, 1e-13);

}  // namespace

constexpr ModelDescriptor kBMC09 = Mixer(L"crestaligne\\mixer\\BMC09", L"Mixer with 18-50 GHz RF/LO, DC-24 GHz IF", kMembers,
                                       kDrq01SubElements, kNestedPairInternalNames, "argdev8.s7p");

}  // namespace qvn::kit
