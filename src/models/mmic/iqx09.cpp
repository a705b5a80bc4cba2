// IQX09: the IQ H netlist on "IQXD05.s20p"; SDiode71H with s = 0.5.
#include "models/kit/catalogue.h"
#include "models/kit/iq.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 0.5}};

}  // namespace

constexpr ModelDescriptor kIQX09 = IqMixer(L"Tovel\\MMIC\\IQ Mixers\\IQX09", L"IQ Mixer",
                                           L"MMIC 10-37GHz IQ mixer, H diode",
                                           kIqHShape, kDiodes,
                                           "$DLLDIR/../Model_Data/IQXD05.s20p\\");

}  // namespace qvn::kit
