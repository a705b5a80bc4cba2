// BMX27: the four-diode plan on "BMXD18.s11p"; SDiode71H with s = 0.1875.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 0.1875}};

}  // namespace

constexpr ModelDescriptor kBMX27 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX27",
                                             L"MMIC 40-110 double balanced mixer, H diode",
                                             11, kFourDiodeShape, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD18.s11p\\");

}  // namespace qvn::kit
