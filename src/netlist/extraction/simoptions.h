// The host's option sets of the target simulators and typed reads of one named option. The
// sets come from the simulator libraries (bound once, quietly) and, for HB, from the host's
// common object; a missing library or option answers false and leaves the output alone.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "qvn/simoptions.h"

namespace qvn {

HRESULT GetHBOptions(uint32_t context, IUserOptions** out);
HRESULT GetSpiceOptions(uint32_t context, IUserOptions** out);
HRESULT GetSpectreOptions(uint32_t context, IUserOptions** out);
HRESULT GetVoranOptions(uint32_t context, IUserOptions** out);
HRESULT GetCommonOptions(uint32_t context, IUserOptions** out);
HRESULT GetZYTRFIOptions(uint32_t context, IUserOptions** out);

// True when the set gave a value of the reader's type; a value of another type is refused.
bool GetBoolOption(IUserOptions* set, const char* name, bool* out);
bool GetIntOption(IUserOptions* set, const char* name, int32_t* out);
bool GetRealOption(IUserOptions* set, const char* name, double* out);
bool GetStringOption(IUserOptions* set, const char* name, std::string* out);

#define QVN_NAMED_OPTION_READERS(Set)                                                \
    bool Get##Set##BoolOption(uint32_t context, const char* name, bool* out);        \
    bool Get##Set##IntOption(uint32_t context, const char* name, int32_t* out);      \
    bool Get##Set##RealOption(uint32_t context, const char* name, double* out);      \
    bool Get##Set##StringOption(uint32_t context, const char* name, std::string* out);
QVN_NAMED_OPTION_READERS(HB)
QVN_NAMED_OPTION_READERS(Spice)
QVN_NAMED_OPTION_READERS(Spectre)
QVN_NAMED_OPTION_READERS(Voran)
QVN_NAMED_OPTION_READERS(Common)
#undef QVN_NAMED_OPTION_READERS

// The named readers' forwarding twins: the same arguments, and nothing but the call.
namespace forwarding {
#define QVN_FORWARDING_OPTION_READER(Set, Type, Out)                              \
    inline bool Get##Set##Type##Option(uint32_t context, const char* name, Out* out) \
    {                                                                             \
        return qvn::Get##Set##Type##Option(context, name, out);                   \
    }
#define QVN_FORWARDING_OPTION_READERS(Set)                 \
    QVN_FORWARDING_OPTION_READER(Set, Bool, bool)          \
    QVN_FORWARDING_OPTION_READER(Set, Int, int32_t)        \
    QVN_FORWARDING_OPTION_READER(Set, Real, double)        \
    QVN_FORWARDING_OPTION_READER(Set, String, std::string)
QVN_FORWARDING_OPTION_READERS(HB)
QVN_FORWARDING_OPTION_READERS(Spice)
QVN_FORWARDING_OPTION_READERS(Spectre)
QVN_FORWARDING_OPTION_READERS(Voran)
QVN_FORWARDING_OPTION_READERS(Common)
#undef QVN_FORWARDING_OPTION_READERS
#undef QVN_FORWARDING_OPTION_READER
}  // namespace forwarding

// Writes the text without its carriage returns.
void WriteWithoutCarriageReturns(std::ostream& out, const char* text);

}  // namespace qvn
