// IQX11: the IQ L netlist on "IQXD05.s20p"; SDiode71L with x = 0.5.
#include "models/kit/catalogue.h"
#include "models/kit/iq.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71L, 0.5}};

}  // namespace

constexpr ModelDescriptor kIQX11 = IqMixer(L"Tovel\\MMIC\\IQ Mixers\\IQX11", L"IQ user@example.com",
                                           L"MMIC 10-40GHz IQ mixer, L diode",
                                           kIqLShape, kDiodes,
                                           "$DLLDIR/../Model_Data/IQXD05.s20p\\");

}  // namespace qvn::kit
