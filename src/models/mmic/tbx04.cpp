// TBX04: TBX02 on "TBXD02.s19p".
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

// One entry gives every diode use in this part SDiode71L at scale 1.75, the same scale TBX03 gives
// SDiode71H on this file.
constexpr DiodeUse kDiodes[] = {{&SDiode71L, 1.75}};

}  // namespace

// The 19 matches the file's .s19p port count, and kEightDiodeInOrderShape wires the pairs in
// member order where TBX03 uses kEightDiodeShape.
constexpr ModelDescriptor kTBX04 = MmicMixer(L"Tovel\\MMIC\\Mixers\\TBX04",
                                             L"MMIC Zeta 1-13GHz triple balanced mixer, L diode",
                                             19, kEightDiodeInOrderShape, kDiodes,
                                             "$DLLDIR/../Model_Data/TBXD02.s19p\\");

}  // namespace qvn::kit
