// IQX08: the IQ L netlist on "IQXD04.s20p"; SDiode71L with x = 0.875.
#include "models/kit/catalogue.h"
#include "models/kit/iq.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71L, 0.875}};

}  // namespace

constexpr ModelDescriptor kIQX08 = IqMixer(L"Tovel\\MMIC\\IQ Mixers\\IQX08", L"IQ Mixer",
                                           L"MMIC 6-26GHz IQ mixer, L diode",
                                           kIqLShape, kDiodes,
                                           "$DLLDIR/../Model_Data/IQXD04.s20p\\");

}  // namespace qvn::kit
