// BMC07: the ring DRQ01 with R 10 and C 8e-14 beside "argdev6.s7p".
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kMembers = MixerShape(L"^DRQ01", 10.0, 8e-14);

}  // namespace

constexpr ModelDescriptor kBMC07 = Mixer(L"crestaligne\\mixer\\BMC07", L"Mixer with 10-50 GHz RF/LO, DC-16 GHz IF", kMembers,
                                       kDrq01SubElements, kNestedPairInternalNames, "argdev6.s7p");

}  // namespace qvn::kit
