// BMC20: the ring DRQ03 of four single diodes beside "argdev9.s7p"; nothing goes down to it.
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kMembers = MixerShape(L"^DRQ03", BlockRc::None, 0.0, 0.0);

}  // namespace

constexpr ModelDescriptor kBMC20 = Mixer(L"crestaligne\\mixer\\BMC20", L"Mixer with 1.5-10 GHz RF/LO, DC- 2GHz IF", kMembers,
                                       kOneLevelDiodeNames, kNestedSingleInternalNames, "argdev9.s7p");

}  // namespace qvn::kit
