// DIC01: an anti-parallel pair; diode A takes SDiode61I with the block's own R and C.
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr auto kParams = RcParams(L"12", L"0.11e-12");
constexpr auto kDiodes = PairDiodeUses(SDiode61I, SDiode61IRev);

}  // namespace

constexpr ModelDescriptor kDIC01 = DiodeBlock(L"crestaligne\\diode\\DIC01", L"", kParams, kDiodePairShape,
                                              kDiodePairSubElements, std::span(kFlatInternalNames).first(5), kDiodes);

}  // namespace qvn::kit
