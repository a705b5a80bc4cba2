// BMX16: the four-diode plan on "BMXD10.s11p"; SDiode71H with s = 0.5.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 0.5}};

}  // namespace

constexpr ModelDescriptor kBMX16 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX16",
                                             L"MMIC 10-44GHz double balanced mixer, H diode",
                                             11, kFourDiodeShape, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD10.s11p\\");

}  // namespace qvn::kit
