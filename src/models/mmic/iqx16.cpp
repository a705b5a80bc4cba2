// IQX16: the 27-node L netlist on "IQXD08.s20p"; SDiode71L with x = 0.1875.
#include "models/kit/catalogue.h"
#include "models/kit/iqx2.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71L, 0.1875}};

}  // namespace

constexpr ModelDescriptor kIQX16 = IqMixerOn(kIq27Nodes, L"Tovel\\MMIC\\IQ Mixers\\IQX16",
                                             L"MMIC 40-110GHz IQ mixer, L diode",
                                             kIq27LShape, kDiodes,
                                             "$DLLDIR/../Model_Data/IQXD08.s20p\\");

}  // namespace qvn::kit
