// BMX14: the four-diode plan, ports 2 and 3 crossed, on "BMXD09.s11p"; SDiode71H with s = 0.6.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 0.6}};

}  // namespace

constexpr ModelDescriptor kBMX14 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX14",
                                             L"MMIC 8-32 double balance mixer, H diode",
                                             11, kFourDiodeCrossedShape, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD09.s11p\\");

}  // namespace qvn::kit
