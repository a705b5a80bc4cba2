// BMX21: the four-diode plan on "BMXD13.s11p"; SDiode71L with x = 0.5.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71L, 0.5}};

}  // namespace

constexpr ModelDescriptor kBMX21 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX21",
                                             L"MMIC 14-67GHz double balanced mixer, L diode",
                                             11, kFourDiodeShape, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD13.s11p\\");

}  // namespace qvn::kit
