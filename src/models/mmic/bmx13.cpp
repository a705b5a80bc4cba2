// BMX13: the four-diode plan, ports 2 and 3 crossed, on "BMXD08.s11p"; SDiode71H with s = 0.5.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 0.5}};

}  // namespace

constexpr ModelDescriptor kBMX13 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX13",
                                             L"MMIC 7-26GHz double balanced mxier, H diode",
                                             11, kFourDiodeCrossedShape, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD08.s11p\\");

}  // namespace qvn::kit
