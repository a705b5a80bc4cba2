// BMX05: the four-diode plan on "BMXD03.s11p"; SDiode71L with x = 1.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71L, 1.0}};

}  // namespace

constexpr ModelDescriptor kBMX05 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX05",
                                             L"MMIC 2-20GHz double balanced mxier, L diode",
                                             11, kFourDiodeShape, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD03.s11p\\");

}  // namespace qvn::kit
