// IQC06: the two diode rings on "argdev33.s12p", the diodes first; SDiode61L with R 15 and C 0.06 pF.
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kDiodes = IqcDiodeUses(SDiode61L, SDiode61LRev, 15.0, 0.06);

}  // namespace

constexpr ModelDescriptor kIQC06 = IqcMixer(L"crestaligne\\iq_mixer\\IQC06", L"crestaligne_iq_mixer@tovel.syf",
                                           L"IQ Mixer with 18-45 GHz RF/LO, DC-20 GHz IF", kIqcBlockLastShape,
                                           kDiodes, "argdev33.s12p");

}  // namespace qvn::kit
