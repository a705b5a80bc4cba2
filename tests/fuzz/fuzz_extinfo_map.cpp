// Extractor-information maps (NAME $STATEMENT{ARG, ...}) are text files beside a module.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "netlist/extinfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The same text is loaded twice, once with a null type and once with the type name VORAN.
  for (const char* type : {static_cast<const char*>(nullptr), "VORAN"}) {
    std::istringstream in(text);
    qvn::KLoadExtractorInfoMap map(in, type);
    std::istringstream names(text);
    // Every whitespace-separated word of the text is tried as a name, so lookups hit names the map
    // holds; a found entry's kind outside 1 to 32 traps.
    for (std::string name; names >> name;) {
      if (const qvn::KExtractorInfo* info = map.Find(name.c_str())) {
        if (info->Kind() < 1 || info->Kind() > 32) __builtin_trap();
      }
    }
  }
  return 0;
}
