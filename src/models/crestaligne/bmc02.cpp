// BMC02: the ring DRQ01 with R 6 and C 1.1e-13 beside "argdev2.s7p".
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kMembers = MixerShape(L"^DRQ01", 6.0, 1.1e-13);

}  // namespace

constexpr ModelDescriptor kBMC02 = Mixer(L"crestaligne\\mixer\\BMC02", L"Mixer with 2-20 GHz RF/LO, DC-4 GHz IF", kMembers,
                                       kDrq01SubElements, kNestedPairInternalNames, "argdev2.s7p");

}  // namespace qvn::kit
