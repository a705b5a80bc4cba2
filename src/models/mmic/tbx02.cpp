// TBX02: TBX01's file with its port pairs in member order; SDiode71L with x = 1.75.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71L, 1.75}};

}  // namespace

constexpr ModelDescriptor kTBX02 = MmicMixer(L"Tovel\\MMIC\\Mixers\\TBX02",
                                             L"MMIC Zeta 1-13GHz triple balanced mixer, L diode",
                                             19, kEightDiodeInOrderShape, kDiodes,
                                             "$DLLDIR/../Model_Data/TBXD01.s19p\\");

}  // namespace qvn::kit
