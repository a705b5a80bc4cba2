// SPR02: the L plan on "SPRD01.s19p"; SDiode71L with x = 0.5.
#include "models/kit/catalogue.h"
#include "models/kit/spr.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode71L, 0.5}};

}  // namespace

constexpr ModelDescriptor kSPR02 = SpurTerminator(L"Tovel\\MMIC\\SPR\\SPR02",
                                                 L"MMIC 10-40GHz spur terminator, ver A, L diode",
                                                 kSpurLShape, kDiodes,
                                                 "$DLLDIR/../Model_Data/SPRD01.s19p\\");

}  // namespace qvn::kit
