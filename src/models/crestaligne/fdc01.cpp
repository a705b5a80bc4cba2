// FDC01: the bridge DBQ02 of four single diodes beside "argdev13.s6p"; nothing goes down to it.
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kMembers = DoublerShape(L"^DBQ02");

}  // namespace

constexpr ModelDescriptor kFDC01 = Doubler(L"crestaligne\\doubler\\FDC01", L"crestaligne_doubler@tovel.SYF",
                                         L"Doubler with 2-8 GHz input, 4-16 GHz output", kMembers,
                                         kOneLevelDiodeNames, kNestedSingleInternalNames, "argdev13.s6p");

}  // namespace qvn::kit
