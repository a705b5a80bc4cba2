// BMX03: the eight-diode plan on "BMXD02.s19p"; SDiode71H with s = 4.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 4.0}};

}  // namespace

constexpr ModelDescriptor kBMX03 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX03",
                                             L"MMIC 2-12GHz double balanced mixer, S diode",
                                             19, kEightDiodeShape, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD02.s19p\\");

}  // namespace qvn::kit
