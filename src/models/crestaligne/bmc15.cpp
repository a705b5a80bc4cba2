// BMC15: the ring DRQ02 with R 10 and C 9e-14 beside "argdev16.s7p".
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kMembers = MixerShape(L"^DRQ02", 10.0, 9e-14);

}  // namespace

constexpr ModelDescriptor kBMC15 = Mixer(L"crestaligne\\mixer\\BMC15", L"Mixer with 9-36 GHz RF/LO, DC-12 GHz IF", kMembers,
                                       kDrq02SubElements, kNestedPairInternalNames, "argdev16.s7p");

}  // namespace qvn::kit
