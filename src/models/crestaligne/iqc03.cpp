// IQC03: the two diode rings on "argdev32.s12p", the diodes first; SDiode61I with R 12 and C 0.11 pF.
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kDiodes = IqcDiodeUses(SDiode61I, SDiode61IRev, 12.0, 0.11);

}  // namespace

constexpr ModelDescriptor kIQC03 = IqcMixer(L"crestaligne\\iq_mixer\\IQC03", L"crestaligne_iq_mixer@tovel.syf",
                                           L"IQ Mixer with 4-16 GHz RF/LO, DC-3.5GHz IF", kIqcBlockLastShape,
                                           kDiodes, "argdev32.s12p");

}  // namespace qvn::kit
