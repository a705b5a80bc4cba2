// BMX12: the eight-diode plan on "BMXD07.s19p"; SDiode71H with s = 2.25.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 2.25}};

}  // namespace

constexpr ModelDescriptor kBMX12 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX12",
                                             L"MMIC 6-26GHz double balanced mxier, S diode",
                                             19, kEightDiodeShape, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD07.s19p\\");

}  // namespace qvn::kit
