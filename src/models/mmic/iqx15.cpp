// IQX15: the 27-node H netlist on "IQXD08.s20p"; SDiode71H with s = 0.1875.
#include "models/kit/catalogue.h"
#include "models/kit/iqx2.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 0.1875}};

}  // namespace

constexpr ModelDescriptor kIQX15 = IqMixerOn(kIq27Nodes, L"Tovel\\MMIC\\IQ Mixers\\IQX15",
                                             L"MMIC 40-110 IQ mixer, H diode",
                                             kIq27HShape, kDiodes,
                                             "$DLLDIR/../Model_Data/IQXD08.s20p\\");

}  // namespace qvn::kit
