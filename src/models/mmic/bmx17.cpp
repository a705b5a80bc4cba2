// BMX17: the four-diode plan on "BMXD10.s11p"; SDiode71L with x = 0.5.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71L, 0.5}};

}  // namespace

constexpr ModelDescriptor kBMX17 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX17",
                                             L"MMIC 10-44GHz double balanced mixer, L diode",
                                             11, kFourDiodeShape, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD10.s11p\\");

}  // namespace qvn::kit
