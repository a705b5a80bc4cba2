// IQX04: the IQ L netlist on "IQXD02.s20p"; SDiode71L with x = 1.5.
#include "models/kit/catalogue.h"
#include "models/kit/iq.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71L, 1.5}};

}  // namespace

constexpr ModelDescriptor kIQX04 = IqMixer(L"Tovel\\MMIC\\IQ Mixers\\IQX04", L"IQ Mixer",
                                           L"MMIC 4-16GHz IQ mixer, L diode",
                                           kIqLShape, kDiodes,
                                           "$DLLDIR/../Model_Data/IQXD02.s20p\\");

}  // namespace qvn::kit
