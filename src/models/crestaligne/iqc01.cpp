// IQC01: the two diode rings on "argdev31.s12p", the data block first; SDiode61I with R 12 and C 0.11 pF.
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kDiodes = IqcDiodeUses(SDiode61I, SDiode61IRev, 12.0, 0.11);

}  // namespace

constexpr ModelDescriptor kIQC01 = IqcMixer(L"crestaligne\\iq_mixer\\IQC01", L"crestaligne_iq_mixer@tovel.syf",
                                           L"IQ Mixer with 2-18 GHz RF/LO and DC-3.5 GHz IF", kIqcBlockFirstShape,
                                           kDiodes, "argdev31.s12p");

}  // namespace qvn::kit
