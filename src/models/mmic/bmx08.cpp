// BMX08: the four-diode plan on "BMXD05.s11p"; SDiode71H with s = 1.25.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 1.25}};

}  // namespace

constexpr ModelDescriptor kBMX08 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX08",
                                             L"MMIC 3-20GHz double balanced mixer, H diode",
                                             11, kFourDiodeShape, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD05.s11p\\");

}  // namespace qvn::kit
