// BMX26: the four-diode plan on "BMXD17.s11p"; SDiode71L with x = 0.25.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71L, 0.25}};

}  // namespace

constexpr ModelDescriptor kBMX26 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX26",
                                             L"MMIC 25-67GHz double balanced mixer, L diode",
                                             11, kFourDiodeShape, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD17.s11p\\");

}  // namespace qvn::kit
