// BMC13: the ring DRQ02 with R 10 and C 1e-13 beside "argdev4.s7p".
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kMembers = MixerShape(L"^DRQ02", 10.0, 1e-13);

}  // namespace

constexpr ModelDescriptor kBMC13 = Mixer(L"crestaligne\\mixer\\BMC13", L"Mixer with 7-32 GHz RF/LO, DC-8 GHz IF", kMembers,
                                       kDrq02SubElements, kNestedPairInternalNames, "argdev4.s7p");

}  // namespace qvn::kit
