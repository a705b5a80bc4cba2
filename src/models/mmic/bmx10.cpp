// BMX10: the eight-diode plan on "BMXD06.s19p"; SDiode71H with s = 1.25.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 1.25}};

}  // namespace

constexpr ModelDescriptor kBMX10 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX10",
                                             L"MMIC 4-24GHz double balanced mixer, S diode",
                                             19, kEightDiodeShape, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD06.s19p\\");

}  // namespace qvn::kit
