// BMC10: the ring DRQ02 with R 16 and C 9e-14 beside "argdev1.s7p".
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kMembers = MixerShape(L"^DRQ02", 16.0, 9e-14);

}  // namespace

constexpr ModelDescriptor kBMC10 = Mixer(L"crestaligne\\mixer\\BMC10", L"Mixer with 1.5-13 GHz RF/LO, DC-1.5 GHz IF", kMembers,
                                       kDrq02SubElements, kNestedPairInternalNames, "argdev1.s7p");

}  // namespace qvn::kit
