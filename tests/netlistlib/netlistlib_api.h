// The netlist test library's entry table: the simulator-option access and the line-data
// conversions (whose checks reach the host) of its own framework copy, fresh at every load.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/complex.h"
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
    // The forwarding twins of the three named readers above.
    bool (*forwardSpiceReal)(uint32_t context, const char* name, double* out);
    bool (*forwardHBInt)(uint32_t context, const char* name, int32_t* out);
    bool (*forwardVoranString)(uint32_t context, const char* name, std::string* out);
    void (*computeLineRLGC)(double f, double length, const qvn::complex& Z0, const qvn::complex& gamma, double* R,
                            double* L, double* G, double* C);
    void (*evenOddToRLGC)(double f, double Ze, double Zo, const qvn::complex* gammaE, const qvn::complex* gammaO,
                          double** R, double** L, double** G, double** C);
};

extern "C" typedef const NetlistLibApi* (*PFN_NetlistLibEntry)();
