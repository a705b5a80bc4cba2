// IQC02: the two diode rings on "argdev31.s12p", the diodes first; SDiode61L with R 11 and C 0.13 pF.
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kDiodes = IqcDiodeUses(SDiode61L, SDiode61LRev, 11.0, 0.13);

}  // namespace

constexpr ModelDescriptor kIQC02 = IqcMixer(L"crestaligne\\iq_mixer\\IQC02", L"crestaligne_iq_mixer@tovel.SYF",
                                           L"IQ Mixer with 2-18 GHz RF/LO and DC-3.5 GHz IF", kIqcBlockLastShape,
                                           kDiodes, "argdev31.s12p");

}  // namespace qvn::kit
