// Interface identifiers that no interface header of the library declares: the aggregate
// model that components query, the element record's delegate, and the platform's stream
// and storage interfaces. Every other identifier lives beside its interface.
#pragma once

#include "qvn/base.h"

namespace qvn {

inline constexpr GUID kIID_IKAgregateModel = MakeGuid(0xFFB30064, 0x74DA, 0x4861, 0xAD11DBCF1BFEB0C5ull);

inline constexpr GUID kIID_ISequentialStream = MakeGuid(0x0C733A30, 0x2A1C, 0x11CE, 0xADE500AA0044773Dull);
inline constexpr GUID kIID_IStream = MakeGuid(0x0000000C, 0x0000, 0x0000, 0xC000000000000046ull);
inline constexpr GUID kIID_IStorage = MakeGuid(0x0000000B, 0x0000, 0x0000, 0xC000000000000046ull);

}  // namespace qvn
