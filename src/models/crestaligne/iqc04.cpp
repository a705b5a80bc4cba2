// IQC04: the two diode rings on "argdev32.s12p", the diodes first; SDiode61L with R 11 and C 0.13 pF.
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kDiodes = IqcDiodeUses(SDiode61L, SDiode61LRev, 11.0, 0.13);

}  // namespace

constexpr ModelDescriptor kIQC04 = IqcMixer(L"crestaligne\\iq_mixer\\IQC04", L"crestaligne_iq_mixer@tovel.syf",
                                           L"IQ Mixer with 4-16 GHz RF/LO and DC-3.5 GHz IF", kIqcBlockLastShape,
                                           kDiodes, "argdev32.s12p");

}  // namespace qvn::kit
