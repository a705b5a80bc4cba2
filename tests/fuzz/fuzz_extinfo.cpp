// Extractor-information files (NAME $level{N} $extractor{KIND}) are text files beside a module.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "netlist/extinfo.h"
#include "transformer_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzhost::Install();
  qvn::KItemTransformer t("QDX_TO_FUZZ", 0);
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  qvn::KLoadExtractorInfo reader(in, &t);
  for (const qvn::KExtractorInfo* info : reader.Entries()) {
    // An entry whose kind lies outside 1 to 128 traps, so an out-of-range kind accepted from the
    // text becomes a reported crash.
    if (info->Kind() < 1 || info->Kind() > 128) __builtin_trap();
  }
  return 0;
}
