// DIC03: one diode of the fixed set SDiode61DIC03; the block has no parameter but "ID".
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"

namespace qvn::kit {

namespace {

constexpr DiodeUse kDiodes[] = {{&SDiode61DIC03}};

}  // namespace

constexpr ModelDescriptor kDIC03 = DiodeBlock(L"crestaligne\\diode\\DIC03", kCrestalignVendor, kIdOnlyParams,
                                              kSingleDiodeShape, kSingleDiodeSubElements, kSingleDiodeInternalNames,
                                              kDiodes);

}  // namespace qvn::kit
