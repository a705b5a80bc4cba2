// IQX13: the IQ L netlist on "IQXD07.s20p"; SDiode71L with x = 0.55.
#include "models/kit/catalogue.h"
#include "models/kit/iq.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71L, 0.55}};

}  // namespace

constexpr ModelDescriptor kIQX13 = IqMixer(L"Tovel\\MMIC\\IQ Mixers\\IQX13", L"IQ user@example.com",
                                           L"MMIC 18-65GHz IQ mixer, L diode",
                                           kIqLShape, kDiodes,
                                           "$DLLDIR/../Model_Data/IQXD07.s20p\\");

}  // namespace qvn::kit
