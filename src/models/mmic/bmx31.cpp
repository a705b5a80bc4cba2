// BMX31: the four-diode plan on "BMXD20.s11p"; SDiode71H with s = 0.25.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 0.25}};

}  // namespace

constexpr ModelDescriptor kBMX31 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX31",
                                             L"MMIC 20-70GHz double balanced mixer, H diode",
                                             11, kFourDiodeShape, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD20.s11p\\");

}  // namespace qvn::kit
