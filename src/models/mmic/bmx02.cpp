// BMX02: the four-diode plan on "BMXD01.s11p"; SDiode71L with x = 2.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71L, 2.0}};

}  // namespace

constexpr ModelDescriptor kBMX02 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX02",
                                             L"MMIC 2-12GHz double balanced mixer, L diode",
                                             11, kFourDiodeShape, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD01.s11p\\");

}  // namespace qvn::kit
