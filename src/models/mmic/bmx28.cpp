// BMX28: the four-diode plan on "BMXD18.s11p"; SDiode71L with x = 0.1875.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71L, 0.1875}};

}  // namespace

constexpr ModelDescriptor kBMX28 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX28",
                                             L"MMIC 40-110 double balanced mixer, L diode",
                                             11, kFourDiodeShape, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD18.s11p\\");

}  // namespace qvn::kit
