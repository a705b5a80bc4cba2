// BMX25: the four-diode plan on "BMXD16.s11p"; SDiode71L with x = 0.25.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71L, 0.25}};

}  // namespace

constexpr ModelDescriptor kBMX25 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX25",
                                             L"MMIC 18-57GHz double balanced mixer, L diode",
                                             11, kFourDiodeShape, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD16.s11p\\");

}  // namespace qvn::kit
