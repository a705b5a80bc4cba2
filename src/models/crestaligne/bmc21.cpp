// BMC21: the ring DRQ04, declared before the data block "argdev9.s7p"; nothing goes down to it.
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kMembers = MixerShape(L"^DRQ04", BlockRc::None, 0.0, 0.0, true);

}  // namespace

constexpr ModelDescriptor kBMC21 = Mixer(L"crestaligne\\mixer\\BMC21", L"Mixer with 1.5-10 GHz RF/LO, DC-2 GHz IF", kMembers,
                                       kOneLevelDiodeNames, kNestedSingleInternalNames, "argdev9.s7p");

}  // namespace qvn::kit
