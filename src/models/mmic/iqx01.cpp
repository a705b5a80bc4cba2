// IQX01: the IQ H netlist on "IQXD01.s20p"; SDiode71H with s = 0.7.
#include "models/kit/catalogue.h"
#include "models/kit/iq.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 0.7}};

}  // namespace

constexpr ModelDescriptor kIQX01 = IqMixer(L"Tovel\\MMIC\\IQ Mixers\\IQX01", L"IQ user@example.com",
                                           L"MMIC 2-18GHz IQ mixer, H diode",
                                           kIqHShape, kDiodes,
                                           "$DLLDIR/../Model_Data/IQXD01.s20p\\");

}  // namespace qvn::kit
