// BMC04: the ring DRQ01 with R 11 and C 8e-14 beside "argdev12.s7p".
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kMembers = MixerShape(L"^DRQ01", 11.0, 8e-14);

}  // namespace

constexpr ModelDescriptor kBMC04 = Mixer(L"crestaligne\\mixer\\BMC04", L"Mixer with 8-32 GHz RF/LO, DC-8 GHz IF", kMembers,
                                       kDrq01SubElements, kNestedPairInternalNames, "argdev12.s7p");

}  // namespace qvn::kit
