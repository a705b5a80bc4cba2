// BMX19: the eight-diode plan on "BMXD12.s19p"; SDiode71H with s = 0.25.
// An "S diode" model: its diodes take the H set.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 0.25}};

}  // namespace

constexpr ModelDescriptor kBMX19 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX19",
                                             L"MMIC 12-40GHz double balanced mixer, S diode",
                                             19, kEightDiodeShape, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD12.s19p\\");

}  // namespace qvn::kit
