// BMC12: the ring DRQ02 with R 10 and C 1e-13 beside "argdev2.s7p".
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kMembers = MixerShape(L"^DRQ02", 10.0, 1e-13);

}  // namespace

constexpr ModelDescriptor kBMC12 = Mixer(L"crestaligne\\mixer\\BMC12", L"Mixer with 2-20 GHz RF/LO, DC-4 GHz IF", kMembers,
                                       kDrq02SubElements, kNestedPairInternalNames, "argdev2.s7p");

}  // namespace qvn::kit
