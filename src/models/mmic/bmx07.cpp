// BMX07: eight diodes on a plan of its own, SDiode71H with s = 4; its 19 nodes go to the
// file "BMXD04.s11p", which BMX06 maps eleven nodes to, and reach the host as they stand.
#include "models/kit/catalogue.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

namespace {

constexpr int32_t kPortNodes[] = {1, 2, 3, 7, 12, 11, 14, 10, 16, 6, 19, 9, 17, 4, 18, 5, 15, 8, 13};

constexpr MemberSpec kMembers[] = {
    Diode(L"A^SDIODE", 11, 14),
    Diode(L"B^SDIODE", 10, 16),
    Diode(L"C^SDIODE", 9, 17),
    Diode(L"D^SDIODE", 8, 13),
    Diode(L"E^SDIODE", 7, 12),
    Diode(L"F^SDIODE", 6, 19),
    Diode(L"G^SDIODE", 5, 15),
    Diode(L"H^SDIODE", 4, 18),
    Subckt(kPortNodes),
};

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 4.0}};

}  // namespace

constexpr ModelDescriptor kBMX07 = MmicMixer(L"Tovel\\MMIC\\Mixers\\BMX07",
                                             L"MMIC 3-12GHz double balanced mixer, S diode",
                                             19, kMembers, kDiodes,
                                             "$DLLDIR/../Model_Data/BMXD04.s11p\\");

}  // namespace qvn::kit
