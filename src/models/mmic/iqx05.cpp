// IQX05: the IQ H netlist on "IQXD03.s20p"; SDiode71H with s = 1.5.
#include "models/kit/catalogue.h"
#include "models/kit/iq.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 1.5}};

}  // namespace

constexpr ModelDescriptor kIQX05 = IqMixer(L"Tovel\\MMIC\\IQ Mixers\\IQX05", L"IQ user@example.com",
                                           L"MMIC 5-20GHz IQ mixer, H diode",
                                           kIqHShape, kDiodes,
                                           "$DLLDIR/../Model_Data/IQXD03.s20p\\");

}  // namespace qvn::kit
