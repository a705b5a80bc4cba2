// DRQ02: a ring of four DIC02 blocks, each handed the quad's own R and C.
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kParams = RcParams(L"10", L"0.1e-12");
constexpr auto kMembers = QuadShape({L"A^DIC02", L"B^DIC02", L"C^DIC02", L"D^DIC02"}, kRingArms, BlockRc::Own);

}  // namespace

constexpr ModelDescriptor kDRQ02 = Quad(L"crestaligne\\diode_ring_quad\\DRQ02", L"", L"", 0, kParams, kMembers,
                                      kTwoLevelDiodeNames, kQuadPairInternalNames);

}  // namespace qvn::kit
