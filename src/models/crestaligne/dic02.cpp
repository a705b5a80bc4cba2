// DIC02: an anti-parallel pair; diode A takes SDiode61L with the block's own R and C.
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kParams = RcParams(L"16", L"0.09e-12");
constexpr auto kDiodes = PairDiodeUses(SDiode61L, SDiode61LRev);

}  // namespace

constexpr ModelDescriptor kDIC02 = DiodeBlock(L"crestaligne\\diode\\DIC02", L"", kParams, kDiodePairShape,
                                              kDiodePairSubElements, std::span(kFlatInternalNames).first(5), kDiodes);

}  // namespace qvn::kit
