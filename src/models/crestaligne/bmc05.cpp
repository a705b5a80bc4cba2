// BMC05: the ring DRQ01 with R 5 and C 1.2e-13 beside "argdev16.s7p".
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kMembers = MixerShape(L"^DRQ01", 5.0, 1.2e-13);

}  // namespace

constexpr ModelDescriptor kBMC05 = Mixer(L"crestaligne\\mixer\\BMC05", L"Mixer with 9-36 GHz RF/LO, DC-12 GHz IF", kMembers,
                                       kDrq01SubElements, kNestedPairInternalNames, "argdev16.s7p");

}  // namespace qvn::kit
