// IQX12: the IQ H netlist on "IQXD07.s20p"; SDiode71H with s = 0.55.
#include "models/kit/catalogue.h"
#include "models/kit/iq.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 0.55}};

}  // namespace

constexpr ModelDescriptor kIQX12 = IqMixer(L"Tovel\\MMIC\\IQ Mixers\\IQX12", L"IQ user@example.com",
                                           L"MMIC 18-65GHz IQ mixer, H diode",
                                           kIqHShape, kDiodes,
                                           "$DLLDIR/../Model_Data/IQXD07.s20p\\");

}  // namespace qvn::kit
