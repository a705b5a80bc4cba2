// BMX20: the four-diode plan on "BMXD13.s11p"; SDiode71H with s = 0.5.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 0.5}};

}  // namespace

constexpr ModelDescriptor kBMX20 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX20",
                                             L"MMIC 14-67GHz double balanced mixer, H diode",
                                             11, kFourDiodeShape, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD13.s11p\\");

}  // namespace qvn::kit
