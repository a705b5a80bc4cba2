// The host's complex-math object: bound from ele_fact.dll once and kept for the process.
#pragma once

#include "qvn/cmplxmath.h"

namespace qvn {

bool BindCmplxMathObj();
// Binds when necessary and lets the host fill out; without the export out stays as it was.
void FetchCmplxMathObj(IKCmplxMath** out);
// The cached object, fetched on first use; null (and reported) while the host gives none.
IKCmplxMath* GetCmplxMathObj();

}  // namespace qvn
