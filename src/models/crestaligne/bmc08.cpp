// BMC08: the ring DRQ01 with R 4 and C 1.1e-13 beside "argdev7.s7p".
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kMembers = MixerShape(L"^DRQ01", 4.0, 1.1e-13);

}  // namespace

constexpr ModelDescriptor kBMC08 = Mixer(L"crestaligne\\mixer\\BMC08", L"Mixer with 16-44 GHz RF/LO, DC-21 GHz IF", kMembers,
                                       kDrq01SubElements, kNestedPairInternalNames, "argdev7.s7p");

}  // namespace qvn::kit
