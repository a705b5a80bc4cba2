// BMC22: the ring DRQ01 with R 12 and C 1.1e-13 beside "argdev10.s7p", its eight diodes listed.
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kMembers = MixerShape(L"^DRQ01", 12.0, 1.1e-13);

}  // namespace

constexpr ModelDescriptor kBMC22 = Mixer(L"crestaligne\\mixer\\BMC22", L"Mixer with 2-18 GHz RF/LO, DC-4GHz IF", kMembers,
                                       kTwoLevelDiodeNames, kNestedPairInternalNames, "argdev10.s7p");

}  // namespace qvn::kit
