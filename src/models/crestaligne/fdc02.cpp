// FDC02: the bridge DBQ01 with R 10 and C 8e-14 beside "argdev14.s6p".
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kMembers = DoublerShape(L"^DBQ01", BlockRc::Given, 10.0, 8e-14);

}  // namespace

constexpr ModelDescriptor kFDC02 = Doubler(L"crestaligne\\doubler\\FDC02", L"crestaligne_doubler@tovel.syf",
                                         L"Doubler with 3-16 GHz input, 6-32 GHz output", kMembers,
                                         kTwoLevelDiodeNames, kNestedPairInternalNames, "argdev14.s6p");

}  // namespace qvn::kit
