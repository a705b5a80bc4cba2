// BMC19: the ring DRQ02 with R 12 and C 6e-14 beside "argdev8.s7p".
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kMembers = MixerShape(L"^DRQ02", 12.0, 6e-14);

}  // namespace

constexpr ModelDescriptor kBMC19 = Mixer(L"crestaligne\\mixer\\BMC19", L"Mixer with 18-50 GHz RF/LO, DC-24 GHz IF", kMembers,
                                       kDrq02SubElements, kNestedPairInternalNames, "argdev8.s7p");

}  // namespace qvn::kit
