// BMC14: the ring DRQ02 with R 10 and C 9e-14 beside "argdev12.s7p".
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kMembers = MixerShape(L"^DRQ02", 10.0, 9e-14);

}  // namespace

constexpr ModelDescriptor kBMC14 = Mixer(L"crestaligne\\mixer\\BMC14", L"Mixer with 8-32 GHz RF/LO, DC-10 GHz IF", kMembers,
                                       kDrq02SubElements, kNestedPairInternalNames, "argdev12.s7p");

}  // namespace qvn::kit
