// FDX03: FDX02's file on a plan of its own, the pairs in the order A B C D G H E F;
// SDiode71L with x = 0.625. The description names no diode kind.
#include "models/kit/catalogue.h"
#include "models/kit/doubler.h"

namespace qvn::kit {

namespace {

constexpr int32_t kPortNodes[] = {2, 1, 10, 18, 9, 17, 8, 14, 7, 13, 4, 12, 3, 11, 6, 15, 5, 16};

constexpr MemberSpec kMembers[] = {
    Diode(L"A^SDIODE", 10, 18),
    Diode(L"B^SDIODE", 9, 17),
    Diode(L"C^SDIODE", 8, 14),
    Diode(L"D^SDIODE", 7, 13),
    Diode(L"E^SDIODE", 6, 15),
    Diode(L"F^SDIODE", 5, 16),
    Diode(L"G^SDIODE", 4, 12),
    Diode(L"H^SDIODE", 3, 11),
    Subckt(kPortNodes),
};

constexpr DiodeUse kDiodes[] = {{&SDiode71L, 0.625}};

}  // namespace

constexpr ModelDescriptor kFDX03 = Doubler(L"Tovel\\MMIC\\Doublers\\FDX03", L"MMIC 16-48GHz output doubler",
                                           kMembers, kDiodes, "$DLLDIR/../Model_Data/FDXD02.s18p\\");

}  // namespace qvn::kit
