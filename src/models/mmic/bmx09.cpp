// BMX09: the four-diode plan on "BMXD05.s11p"; SDiode71L with x = 1.25.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71L, 1.25}};

}  // namespace

constexpr ModelDescriptor kBMX09 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX09",
                                             L"MMIC 3-20GHz double balanced mixer, L diode",
                                             11, kFourDiodeShape, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD05.s11p\\");

}  // namespace qvn::kit
