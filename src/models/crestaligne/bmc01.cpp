// BMC01: the ring DRQ01 with R 8 and C 1e-13 beside "argdev1.s7p".
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kMembers = MixerShape(L"^DRQ01", 8.0, 1e-13);

}  // namespace

constexpr ModelDescriptor kBMC01 = Mixer(L"crestaligne\\mixer\\BMC01", L"Mixer with 1.5-13 GHz RF/LO, DC-1.5 GHz IF", kMembers,
                                       kDrq01SubElements, kNestedPairInternalNames, "argdev1.s7p");

}  // namespace qvn::kit
