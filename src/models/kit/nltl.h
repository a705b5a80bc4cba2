// The MMIC nonlinear transmission lines: two ports, a long row of flat diodes in size groups
// (one diode use per group) on one SUBCKT block, under "Tovel\MMIC\NLTLs\"; the record
// values are the mixers' but for the ports and the symbol.
#pragma once

#include "models/kit/descriptor.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

inline constexpr int32_t kLinePorts = 2;

constexpr ModelDescriptor NltlLine(const wchar_t* categoryPath, const wchar_t* symbolName,
                                   const wchar_t* description, int32_t nodes, std::span<const MemberSpec> members,
                                   std::span<const DiodeUse> diodeUses, const char* dataPath)
{
    ModelDescriptor d = MmicMixer(categoryPath, description, nodes, members, diodeUses, dataPath);
    d.record.numbNodes = kLinePorts;
    d.record.symbolName = symbolName;
    return d;
}

}  // namespace qvn::kit
