// FDX02: eight diodes on "FDXD02.s18p", the ports crossed and the pairs in the order
// A E B F C G D H; SDiode71H with s = 0.625.
#include "models/kit/catalogue.h"
#include "models/kit/doubler.h"

namespace qvn::kit {

namespace {

constexpr int32_t kPortNodes[] = {2, 1, 10, 18, 6, 17, 9, 16, 5, 15, 8, 14, 4, 13, 7, 12, 3, 11};

constexpr MemberSpec kMembers[] = {
    Diode(L"A^SDIODE", 10, 18),
    Diode(L"B^SDIODE", 9, 16),
    Diode(L"C^SDIODE", 8, 14),
    Diode(L"D^SDIODE", 7, 12),
    Diode(L"E^SDIODE", 6, 17),
    Diode(L"F^SDIODE", 5, 15),
    Diode(L"G^SDIODE", 4, 13),
    Diode(L"H^SDIODE", 3, 11),
    Subckt(kPortNodes),
};

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 0.625}};

}  // namespace

constexpr ModelDescriptor kFDX02 = Doubler(L"Tovel\\MMIC\\Doublers\\FDX02", L"MMIC 16-48GHz output doubler, H diode",
                                           kMembers, kDiodes, "$DLLDIR/../Model_Data/FDXD02.s18p\\");

}  // namespace qvn::kit
