// DIC04: one diode of the fixed set SDiode61DIC04; the block has no parameter but "ID".
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode61DIC04}};

}  // namespace

constexpr ModelDescriptor kDIC04 = DiodeBlock(L"crestaligne\\diode\\DIC04", L"", kIdOnlyParams, kSingleDiodeShape,
                                              kSingleDiodeSubElements, kSingleDiodeInternalNames, kDiodes);

}  // namespace qvn::kit
