// IQX10: sixteen diodes on "IQXD06.s36p"; SDiode71H with s = 1.0.
#include "models/kit/catalogue.h"
#include "models/kit/iqx2.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 1.0}};

}  // namespace

constexpr ModelDescriptor kIQX10 = IqMixerOn(kIq16Nodes, L"Tovel\\MMIC\\IQ Mixers\\IQX10",
                                             L"MMIC 10-37GHz IQ mixer, S diode",
                                             kIq16Shape, kDiodes,
                                             "$DLLDIR/../Model_Data/IQXD06.s36p\\");

}  // namespace qvn::kit
