// FDX05: FDX04's file and form, diode B on the outer node 6; SDiode71L with x = 0.5.
#include "models/kit/catalogue.h"
#include "models/kit/doubler.h"

namespace qvn::kit {

namespace {

constexpr MemberSpec kMembers[] = {
    Diode(L"A^SDIODE", 4, 5),
    Diode(L"B^SDIODE", 3, 6),
    SubcktNodes({1, 2, 4, 5, 3, 6, kNoNode, kNoNode}),
};

constexpr DiodeUse kDiodes[] = {{&SDiode71L, 0.5}};

}  // namespace

constexpr ModelDescriptor kFDX05 = Doubler(L"Tovel\\MMIC\\Doublers\\FDX05", L"MMIC 20-60GHz output doubler, L diode",
                                           kMembers, kDiodes, "$DLLDIR/../Model_Data/FDXD03.s6p\\");

}  // namespace qvn::kit
