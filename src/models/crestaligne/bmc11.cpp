// BMC11: the ring DRQ02 with R 11 and C 1.3e-13 beside "argdev10.s7p".
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kMembers = MixerShape(L"^DRQ02", 11.0, 1.3e-13);

}  // namespace

constexpr ModelDescriptor kBMC11 = Mixer(L"crestaligne\\mixer\\BMC11", L"Mixer with 2-18 GHz RF/LO, DC-4 GHz IF", kMembers,
                                       kDrq02SubElements, kNestedPairInternalNames, "argdev10.s7p");

}  // namespace qvn::kit
