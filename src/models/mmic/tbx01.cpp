// TBX01: the eight-diode plan on "TBXD01.s19p"; SDiode71H with s = 1.75.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 1.75}};

}  // namespace

constexpr ModelDescriptor kTBX01 = MmicMixer(L"Tovel\\MMIC\\Mixers\\TBX01",
                                             L"MMIC Zeta 1-13GHz triple balanced mixer, H diode",
                                             19, kEightDiodeShape, kDiodes,
                                             "$DLLDIR/../Model_Data/TBXD01.s19p\\");

}  // namespace qvn::kit
