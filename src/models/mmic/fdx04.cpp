// FDX04: two diodes on "FDXD03.s6p", the block's nodes given one by one; SDiode71H with
// s = 0.5. The description names no diode kind.
#include "models/kit/catalogue.h"
#include "models/kit/doubler.h"

namespace qvn::kit {

namespace {

constexpr MemberSpec kMembers[] = {
    Diode(L"A^SDIODE", 4, 6),
    Diode(L"B^SDIODE", 3, 5),
    SubcktNodes({1, 2, 4, 6, 3, 5, kNoNode, kNoNode}),
};

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 0.5}};

}  // namespace

constexpr ModelDescriptor kFDX04 = Doubler(L"Tovel\\MMIC\\Doublers\\FDX04", L"MMIC 20-60GHz output doubler",
                                           kMembers, kDiodes, "$DLLDIR/../Model_Data/FDXD03.s6p\\");

}  // namespace qvn::kit
