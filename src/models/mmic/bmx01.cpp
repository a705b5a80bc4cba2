// BMX01: the four-diode plan on "BMXD01.s11p"; SDiode71L with x = 2.
// The description names an H diode, yet the diodes take the L set: BMX01 writes what BMX02
// writes, on the same nodes and data file.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71L, 2.0}};

}  // namespace

constexpr ModelDescriptor kBMX01 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX01",
                                             L"MMIC 2-12GHz double balanced mixer, H diode",
                                             11, kFourDiodeShape, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD01.s11p\\");

}  // namespace qvn::kit
