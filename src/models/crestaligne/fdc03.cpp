// FDC03: the bridge DBQ01 with R 10 and C 8e-14 beside "argdev15.s6p".
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kMembers = DoublerShape(L"^DBQ01", BlockRc::Given, 10.0, 8e-14);

}  // namespace

constexpr ModelDescriptor kFDC03 = Doubler(L"crestaligne\\doubler\\FDC03", L"crestaligne_doubler@tovel.syf",
                                         L"Doubler with 8-20 GHz input, 16-40 GHz output", kMembers,
                                         kTwoLevelDiodeNames, kNestedPairInternalNames, "argdev15.s6p");

}  // namespace qvn::kit
