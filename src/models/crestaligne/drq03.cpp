// DRQ03: a ring of four single-diode DIC03 blocks; nothing is written to them.
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kMembers = QuadShape({L"A^DIC03", L"B^DIC03", L"C^DIC03", L"D^DIC03"}, kRingArms, BlockRc::None);

}  // namespace

constexpr ModelDescriptor kDRQ03 = Quad(L"crestaligne\\diode_ring_quad\\DRQ03", L"", L"", 0, kIdOnlyParams, kMembers,
                                      kOneLevelDiodeNames, kQuadSingleInternalNames);

}  // namespace qvn::kit
