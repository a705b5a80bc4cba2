// BMX04: the nested four-diode plan on "BMXD03.s11p"; SDiode71H with s = 2.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 2.0}};

}  // namespace

constexpr ModelDescriptor kBMX04 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX04",
                                             L"MMIC 2-20GHz double balanced mixer, H diode",
                                             11, kFourDiodeNestedShape, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD03.s11p\\");

}  // namespace qvn::kit
