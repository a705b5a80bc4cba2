// IQX14: sixteen diodes on "IQXD07.s36p"; SDiode71H with s = 1.1.
#include "models/kit/catalogue.h"
#include "models/kit/iqx2.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 1.1}};

}  // namespace

constexpr ModelDescriptor kIQX14 = IqMixerOn(kIq16Nodes, L"Tovel\\MMIC\\IQ Mixers\\IQX14",
                                             L"MMIC 18-65GHz IQ mixer, S diode",
                                             kIq16Shape, kDiodes,
                                             "$DLLDIR/../Model_Data/IQXD07.s36p\\");

}  // namespace qvn::kit
