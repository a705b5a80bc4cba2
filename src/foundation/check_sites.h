// Every check site of the framework: the expression, the source file as reported to the
// host, the line and the tag. One table, so that the reports stay what the host expects.
#pragma once

#include "foundation/report.h"

namespace qvn::sites {

// Text formatting helpers (debug runtime only).
inline constexpr CheckSite kFmtRemainingA{"count >= cchRemaining", "..\\wtl\\cfrPrintf.h", 63, nullptr};
inline constexpr CheckSite kFmtWrittenA{"cchWritten == 0 || pDestEnd - string == cchWritten", "..\\wtl\\cfrPrintf.h", 65,
                                        nullptr};
inline constexpr CheckSite kFmtRemainingW{"count >= cchRemaining", "..\\wtl\\cfrPrintf.h", 81, nullptr};
inline constexpr CheckSite kFmtWrittenW{"cchWritten == 0 || pDestEnd - string == cchWritten", "..\\wtl\\cfrPrintf.h", 83,
                                        nullptr};
inline constexpr CheckSite kTextBufferNoWarn{"m_bNoWarn", "..\\wtl\\cfrPrintf.h", 296, nullptr};

// String conversions.
inline constexpr CheckSite kConvertArgs{"cStr != NULL && CCH >= cchMaxToConvert", "..\\utility\\wcharutl.h", 25, "CF"};

// Element-factory binding: nothing is checked, failures are shown in boxes.

}  // namespace qvn::sites
