#include "netlist/nethelpers.h"

#include <cstdio>
#include <cstring>

#include "foundation/hostbind.h"
#include "foundation/numeric.h"
#include "netlist/factoryrec.h"

namespace qvn {

const char* LibraryFolder(HMODULE module) { return GetModuleFolder(module); }

bool FindLevel(IKNetlistItem* item, bool exactCase, double& level)
{
    level = 0.0;
    int32_t count = 0;
    item->GetParamCount(&count);
    for (int32_t i = 0; i < count; ++i) {
        IKNetlistParam* p = nullptr;
        if (FAILED(item->GetParam(i, &p)) || !p) continue;
        const char* name = nullptr;
        p->GetName(&name);
        if (!name) continue;
        if (exactCase ? std::strcmp(name, "LEVEL") != 0 : _stricmp(name, "level") != 0) continue;
        p->GetDouble(0, &level);
        break;
    }
    return !(level > 0.0) || level < 2147483648.0;
}

void AppendLevelSuffix(char* name, size_t size, double level)
{
    if (!(level > 0.0) || size == 0) return;
    const size_t used = std::strlen(name);
    if (used + 1 >= size) return;
    std::snprintf(name + used, size - used, "_L%d", static_cast<int>(TruncateToInt32(level)));
}

HRESULT GetSimulatorDefaults(const char* simulatorName, ISimulatorDefaultValues** out)
{
    return GetSimulatorDefaultValuesA(simulatorName, out);
}

void GetFactoryTypeName(char* buffer, int size)
{
    if (size <= 0) return;
    std::snprintf(buffer, static_cast<size_t>(size), "%s", InterfaceTypeName<ISimulatorDefaultValues>::kName);
}

std::string ParamNotFoundMessage(const char* name)
{
    return std::string("Netlister could not find parameter '") + (name ? name : "<NULL name>") + "'";
}

}  // namespace qvn
