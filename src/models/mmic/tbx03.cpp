// TBX03: TBX01 on "TBXD02.s19p"; the description is TBX01's.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 1.75}};

}  // namespace

constexpr ModelDescriptor kTBX03 = MmicMixer(L"Tovel\\MMIC\\Mixers\\TBX03",
                                             L"MMIC Zeta 1-13GHz triple balanced mixer, H diode",
                                             19, kEightDiodeShape, kDiodes,
                                             "$DLLDIR/../Model_Data/TBXD02.s19p\\");

}  // namespace qvn::kit
