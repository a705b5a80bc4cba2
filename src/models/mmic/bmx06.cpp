// BMX06: the nested four-diode plan on "BMXD04.s11p"; SDiode71H with s = 2.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 2.0}};

}  // namespace

constexpr ModelDescriptor kBMX06 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX06",
                                             L"MMIC 3-12GHz double balanced mxier, H diode",
                                             11, kFourDiodeNestedShape, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD04.s11p\\");

}  // namespace qvn::kit
