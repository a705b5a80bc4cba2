// FDX06: FDX01's diodes on "FDXD04.s10p", the ports crossed; SDiode71H with s = 0.1875.
#include "models/kit/catalogue.h"
#include "models/kit/doubler.h"

namespace qvn::kit {

namespace {

constexpr int32_t kPortNodes[] = {2, 1, 6, 10, 5, 9, 4, 8, 3, 7};
constexpr auto kMembers = DoublerFourDiodeShape(kPortNodes);
constexpr DiodeUse kDiodes[] = {{&SDiode71H, 0.1875}};

}  // namespace

constexpr ModelDescriptor kFDX06 = Doubler(L"Tovel\\MMIC\\Doublers\\FDX06", L"MMIC 35-80GHz output doubler, H diode",
                                           kMembers, kDiodes, "$DLLDIR/../Model_Data/FDXD04.s10p\\");

}  // namespace qvn::kit
