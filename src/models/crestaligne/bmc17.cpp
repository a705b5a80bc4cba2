// BMC17: the ring DRQ02 with R 11 and C 9e-14 beside "argdev6.s7p".
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kMembers = MixerShape(L"^DRQ02", 11.0, 9e-14);

}  // namespace

constexpr ModelDescriptor kBMC17 = Mixer(L"crestaligne\\mixer\\BMC17", L"Mixer with 10-50 GHz RF/LO, DC-16 GHz IF", kMembers,
                                       kDrq02SubElements, kNestedPairInternalNames, "argdev6.s7p");

}  // namespace qvn::kit
