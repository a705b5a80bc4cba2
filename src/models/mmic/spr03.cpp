// SPR03: the eight-diode mixer plan on "SPRD02.s19p"; SDiode71H with s = 0.5.
#include "models/kit/catalogue.h"
#include "models/kit/spr.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71H, 0.5}};

}  // namespace

constexpr ModelDescriptor kSPR03 = SpurTerminator(L"Tovel\\MMIC\\SPR\\SPR03",
                                                 L"MMIC 10-40GHz spur terminator, ver B, H diode",
                                                 kEightDiodeShape, kDiodes,
                                                 "$DLLDIR/../Model_Data/SPRD02.s19p\\");

}  // namespace qvn::kit
