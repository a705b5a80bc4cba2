// FDX07: FDX06 with the internal nodes 7 and 9 exchanged; SDiode71L with x = 0.1875. The
// description names no diode kind.
#include "models/kit/catalogue.h"
#include "models/kit/doubler.h"

namespace qvn::kit {

namespace {

constexpr int32_t kPortNodes[] = {2, 1, 6, 10, 5, 7, 4, 8, 3, 9};

constexpr MemberSpec kMembers[] = {
    Diode(L"A^SDIODE", 6, 10),
    Diode(L"B^SDIODE", 5, 7),
    Diode(L"C^SDIODE", 4, 8),
    Diode(L"D^SDIODE", 3, 9),
    Subckt(kPortNodes),
};

constexpr DiodeUse kDiodes[] = {{&SDiode71L, 0.1875}};

}  // namespace

constexpr ModelDescriptor kFDX07 = Doubler(L"Tovel\\MMIC\\Doublers\\FDX07", L"MMIC 35-80GHz output doubler",
                                           kMembers, kDiodes, "$DLLDIR/../Model_Data/FDXD04.s10p\\");

}  // namespace qvn::kit
