// BMX29: the eight-diode plan on "BMXD19.s19p"; SDiode71H with s = 1.5.
// BMX30 reads the same file with its port pairs wired in member order.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 1.5}};

}  // namespace

constexpr ModelDescriptor kBMX29 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX29",
                                             L"MMIC 5-30GHz triple balanced mixer, H diode",
                                             19, kEightDiodeShape, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD19.s19p\\");

}  // namespace qvn::kit
