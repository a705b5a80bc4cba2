/*
 * Keeps the module's fixed table of names and functions and answers its exports' lookups from it.
 * StandinServe fills the table: a null name clears every entry, a known name gets its function
 * replaced, and a new name takes the first free slot.
 */
#include "served.h"

#include <cstring>

namespace standin_module {
namespace {

struct Entry {
    char name[64];
    void* function;
};
// A fixed table, so that nothing in the module allocates or throws.
Entry g_Table[64];

}  // namespace

void* Served(const char* name)
{
    for (const Entry& e : g_Table)
        if (e.function && std::strcmp(e.name, name) == 0) return e.function;
    return nullptr;
}

}  // namespace standin_module

QVN_MODULE_EXPORT void QVN_STDCALL StandinServe(const char* name, void* function)
{
    using standin_module::g_Table;
    if (!name) {
        for (auto& e : g_Table) e = {};
        return;
    }
    for (auto& e : g_Table)
        if (e.function && std::strcmp(e.name, name) == 0) {
            // Serving null here frees the slot, since an entry counts as used only while its
            // function is set.
            e.function = function;
            return;
        }
    // Names that would not fit with their terminator are dropped, and so is a new name when all
    // slots are taken.
    if (!function || std::strlen(name) >= sizeof g_Table[0].name) return;
    for (auto& e : g_Table)
        if (!e.function) {
            std::strcpy(e.name, name);
            e.function = function;
            return;
        }
}
