// BMX15: the four-diode plan, ports 2 and 3 crossed, on "BMXD09.s11p"; SDiode71L with x = 0.6.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71L, 0.6}};

}  // namespace

constexpr ModelDescriptor kBMX15 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX15",
                                             L"MMIC 8-32GHz double balanced mixer, L diode",
                                             11, kFourDiodeCrossedShape, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD09.s11p\\");

}  // namespace qvn::kit
