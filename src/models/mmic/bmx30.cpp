// BMX30: eight diodes, pairs in member order, on "BMXD19.s19p"; SDiode71L with x = 1.5.
// BMX29 reads the same file on the eight-diode plan.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71L, 1.5}};

}  // namespace

constexpr ModelDescriptor kBMX30 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX30",
                                             L"MMIC 5-30GHz triple balanced mixer, L diode",
                                             19, kEightDiodeInOrderShape, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD19.s19p\\");

}  // namespace qvn::kit
