// DBQ01: a bridge of four DIC02 blocks, each handed the quad's own R and C.
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kParams = RcParams(L"13", L"0.08e-12");
constexpr auto kMembers = QuadShape({L"A^DIC02", L"B^DIC02", L"C^DIC02", L"D^DIC02"}, kBridgeArms, BlockRc::Own);

}  // namespace

constexpr ModelDescriptor kDBQ01 = Quad(L"crestaligne\\diode_bridge_quad\\DBQ01", L"SYMBNAME@SYSTEM.SYF", kCrestalignVendor, 1, kParams, kMembers,
                                      kTwoLevelDiodeNames, kQuadPairInternalNames);

}  // namespace qvn::kit
