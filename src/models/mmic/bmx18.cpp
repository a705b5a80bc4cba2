// BMX18: the four-diode plan on "BMXD11.s11p"; SDiode71H with s = 0.25.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 0.25}};

}  // namespace

constexpr ModelDescriptor kBMX18 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX18",
                                             L"MMIC 11-40GHz double balanced mixer, H diode",
                                             11, kFourDiodeShape, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD11.s11p\\");

}  // namespace qvn::kit
