// BMX32: the four-diode plan on "BMXD20.s11p"; SDiode71L with x = 0.25.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71L, 0.25}};

}  // namespace

constexpr ModelDescriptor kBMX32 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX32",
                                             L"MMIC 2070GHz double balanced mixer, L diode",
                                             11, kFourDiodeShape, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD20.s11p\\");

}  // namespace qvn::kit
