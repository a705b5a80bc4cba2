// FDX01: four diodes on "FDXD01.s10p", the ports in order; SDiode71H with s = 0.75.
#include "models/kit/catalogue.h"
#include "models/kit/doubler.h"

namespace qvn::kit {

namespace {

constexpr int32_t kPortNodes[] = {1, 2, 6, 10, 5, 9, 4, 8, 3, 7};
constexpr auto kMembers = DoublerFourDiodeShape(kPortNodes);
constexpr DiodeUse kDiodes[] = {{&SDiode71H, 0.75}};

}  // namespace

constexpr ModelDescriptor kFDX01 = Doubler(L"Tovel\\MMIC\\Doublers\\FDX01", L"MMIC 10-30GHz output doubler, H diode",
                                           kMembers, kDiodes, "$DLLDIR/../Model_Data/FDXD01.s10p\\");

}  // namespace qvn::kit
