// Small helpers of the netlist translation: the library's folder, the HSpice level of an
// item, and the messages of the netlisters.
#pragma once

#include <string>

#include "qvn/transformer.h"
#include "win32/win32.h"

namespace qvn {

// The folder of the module's file without a trailing backslash.
const char* LibraryFolder(HMODULE module);

// The real value of the item's first parameter named "level" (any case unless exactCase,
// which wants "LEVEL"); 0 when there is none. False for a level that no 32-bit integer
// holds: such a level is refused.
bool FindLevel(IKNetlistItem* item, bool exactCase, double& level);
// Appends "_L" and the level's integer part when the level is above 0, within size.
void AppendLevelSuffix(char* name, size_t size, double level);

HRESULT GetSimulatorDefaults(const char* simulatorName, ISimulatorDefaultValues** out);
void GetFactoryTypeName(char* buffer, int size);
std::string ParamNotFoundMessage(const char* name);

}  // namespace qvn
