// IQX02: the IQ L netlist on "IQXD01.s20p"; SDiode71L with x = 0.7.
#include "models/kit/catalogue.h"
#include "models/kit/iq.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71L, 0.7}};

}  // namespace

constexpr ModelDescriptor kIQX02 = IqMixer(L"Tovel\\MMIC\\IQ Mixers\\IQX02", L"IQ user@example.com",
                                           L"MMIC 2-18 IQ mixer, L diode",
                                           kIqLShape, kDiodes,
                                           "$DLLDIR/../Model_Data/IQXD01.s20p\\");

}  // namespace qvn::kit
