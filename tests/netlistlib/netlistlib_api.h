// The netlist test library's entry table: the simulator-option access of its own framework
// copy, fresh at every load.
#pragma once

#include <cstdint>
#include <string>

#include "qvn/simoptions.h"

struct NetlistLibApi {
    // Spice, Spectre, Voran, Common, ZYTRFI, HB.
    HRESULT (*getOptions[6])(uint32_t context, IUserOptions** out);
    bool (*getBool)(IUserOptions* set, const char* name, bool* out);
    bool (*getInt)(IUserOptions* set, const char* name, int32_t* out);
    bool (*getReal)(IUserOptions* set, const char* name, double* out);
    bool (*getString)(IUserOptions* set, const char* name, std::string* out);
    bool (*getSpiceReal)(uint32_t context, const char* name, double* out);
    bool (*getHBInt)(uint32_t context, const char* name, int32_t* out);
    bool (*getVoranString)(uint32_t context, const char* name, std::string* out);
};

extern "C" typedef const NetlistLibApi* (*PFN_NetlistLibEntry)();
