// BMX11: the four-diode plan on "BMXD07.s11p"; SDiode71H with s = 1.125.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 1.125}};

}  // namespace

constexpr ModelDescriptor kBMX11 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX11",
                                             L"MMIC 6-26GHz double balanced mixer, H diode",
                                             11, kFourDiodeShape, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD07.s11p\\");

}  // namespace qvn::kit
