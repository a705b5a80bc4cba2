// BMX23: the eight-diode plan, ports 2 and 3 crossed, on "BMXD15.s19p"; SDiode71H with s = 1.
// An "S diode" model: its diodes take the H set.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 1.0}};

}  // namespace

constexpr ModelDescriptor kBMX23 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX23",
                                             L"MMIC 18-50GHz double balanced mixer, S diode",
                                             19, kEightDiodeCrossedShape, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD15.s19p\\");

}  // namespace qvn::kit
