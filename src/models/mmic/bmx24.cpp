// BMX24: the four-diode plan on "BMXD16.s11p"; SDiode71H with s = 0.25.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 0.25}};

}  // namespace

constexpr ModelDescriptor kBMX24 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX24",
                                             L"MMIC 18-57GHz double balanced mixer, H diode",
                                             11, kFourDiodeShape, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD16.s11p\\");

}  // namespace qvn::kit
