// IQX03: the IQ H netlist on "IQXD02.s20p"; SDiode71H with s = 1.5.
#include "models/kit/catalogue.h"
#include "models/kit/iq.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 1.5}};

}  // namespace

constexpr ModelDescriptor kIQX03 = IqMixer(L"Tovel\\MMIC\\IQ Mixers\\IQX03", L"IQ user@example.com",
                                           L"MMIC 4-16 IQ mixer, H diode",
                                           kIqHShape, kDiodes,
                                           "$DLLDIR/../Model_Data/IQXD02.s20p\\");

}  // namespace qvn::kit
