// SPR05: the eight-diode mixer plan on "SPRD03.s19p"; SDiode71H with s = 0.5.
#include "models/kit/catalogue.h"
#include "models/kit/spr.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 0.5}};

}  // namespace

constexpr ModelDescriptor kSPR05 = SpurTerminator(L"Tovel\\MMIC\\SPR\\SPR05",
                                                 L"MMIC 10-40GHz spur terminator, ver C, H diode",
                                                 kEightDiodeShape, kDiodes,
                                                 "$DLLDIR/../Model_Data/SPRD03.s19p\\");

}  // namespace qvn::kit
