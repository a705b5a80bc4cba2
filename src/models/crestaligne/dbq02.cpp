// DBQ02: a bridge of four single-diode DIC04 blocks; nothing is written to them.
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kMembers = QuadShape({L"A^DIC04", L"B^DIC04", L"C^DIC04", L"D^DIC04"}, kBridgeArms, BlockRc::None);

}  // namespace

constexpr ModelDescriptor kDBQ02 = Quad(L"crestaligne\\diode_bridge_quad\\DBQ02", L"", L"", 0, kIdOnlyParams, kMembers,
                                      kOneLevelDiodeNames, kQuadSingleInternalNames);

}  // namespace qvn::kit
