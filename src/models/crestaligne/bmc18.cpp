// BMC18: the ring DRQ02 with R 6 and C 7e-14 beside "argdev7.s7p".
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kMembers = MixerShape(L"^DRQ02", 6.0, 7e-14);

}  // namespace

constexpr ModelDescriptor kBMC18 = Mixer(L"crestaligne\\mixer\\BMC18", L"Mixer with 16-44 GHz RF/LO, DC-21 GHz IF", kMembers,
                                       kDrq02SubElements, kNestedPairInternalNames, "argdev7.s7p");

}  // namespace qvn::kit
