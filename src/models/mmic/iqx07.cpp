// IQX07: the IQ H netlist on "IQXD04.s20p"; SDiode71H with s = 0.875.
#include "models/kit/catalogue.h"
#include "models/kit/iq.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 0.875}};

}  // namespace

constexpr ModelDescriptor kIQX07 = IqMixer(L"Tovel\\MMIC\\IQ Mixers\\IQX07", L"IQ Mixer",
                                           L"MMIC 6-26GHz IQ mixer, H diode",
                                           kIqHShape, kDiodes,
                                           "$DLLDIR/../Model_Data/IQXD04.s20p\\");

}  // namespace qvn::kit
