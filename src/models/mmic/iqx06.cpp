// IQX06: the IQ L netlist on "IQXD03.s20p"; SDiode71L with x = 1.5.
#include "models/kit/catalogue.h"
#include "models/kit/iq.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71L, 1.5}};

}  // namespace

constexpr ModelDescriptor kIQX06 = IqMixer(L"Tovel\\MMIC\\IQ Mixers\\IQX06", L"IQ Mixer",
                                           L"MMIC 5-20GHz IQ mixer, L diode",
                                           kIqLShape, kDiodes,
                                           "$DLLDIR/../Model_Data/IQXD03.s20p\\");

}  // namespace qvn::kit
