// IQC05: the two diode rings on "argdev33.s12p", the data block first, the internal nodes
// numbered its own way; SDiode61I with R 12 and C 0.06 pF.
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kDiodes = IqcDiodeUses(SDiode61I, SDiode61IRev, 12.0, 0.06);

}  // namespace

constexpr ModelDescriptor kIQC05 = IqcMixer(L"crestaligne\\iq_mixer\\IQC05", L"crestaligne_iq_mixer@tovel.syf",
                                           L"IQ Mixer with 18-45 GHz RF/LO, DC-20 GHz IF", kIqc05Shape,
                                           kDiodes, "argdev33.s12p");

}  // namespace qvn::kit
