// DRQ01: a ring of four DIC01 blocks, each handed the quad's own R and C.
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kParams = RcParams(L"12", L"0.11e-12", L"Description", L"Description");
constexpr auto kMembers = QuadShape({L"A^DIC01", L"B^DIC01", L"C^DIC01", L"D^DIC01"}, kRingArms, BlockRc::Own);

}  // namespace

constexpr ModelDescriptor kDRQ01 = Quad(L"crestaligne\\diode_ring_quad\\DRQ01", L"", L"", 0, kParams, kMembers,
                                      kTwoLevelDiodeNames, kQuadPairInternalNames);

}  // namespace qvn::kit
