// SPR01: its own plan on "SPRD01.s19p"; SDiode71H with s = 0.5.
// The description reads "termintor" where the other terminators read "terminator".
#include "models/kit/catalogue.h"
#include "models/kit/spr.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 0.5}};

}  // namespace

constexpr ModelDescriptor kSPR01 = SpurTerminator(L"Tovel\\MMIC\\SPR\\SPR01",
                                                 L"MMIC 10-40GHz spur termintor, ver A, H diode",
                                                 kSpurAHShape, kDiodes,
                                                 "$DLLDIR/../Model_Data/SPRD01.s19p\\");

}  // namespace qvn::kit
