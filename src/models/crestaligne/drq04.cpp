// DRQ04: a ring of four DIC04 blocks, C on nodes 4, 1 and D on 2, 4; nothing is written to them.
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kMembers = QuadShape({L"A^DIC04", L"B^DIC04", L"C^DIC04", L"D^DIC04"}, kRingArmsCDSwapped, BlockRc::None);

}  // namespace

constexpr ModelDescriptor kDRQ04 = Quad(L"crestaligne\\diode_ring_quad\\DRQ04", L"", L"", 0, kIdOnlyParams, kMembers,
                                      kOneLevelDiodeNames, kQuadSingleInternalNames);

}  // namespace qvn::kit
