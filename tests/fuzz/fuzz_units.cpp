// Unit words come from host-supplied texts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/units.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  const char* end = nullptr;
  qvn::UnitType type{};
  qvn::UnitMultiplier mult{};
  // When parsing succeeds, end must point from the text's start up to its terminating null, or the
  // run traps.
  if (qvn::ParseUnitText(text.c_str(), end, type, &mult)) {
    if (end < text.c_str() || end > text.c_str() + text.size()) __builtin_trap();
  }
  // The same text is parsed again without a multiplier output.
  qvn::ParseUnitText(text.c_str(), end, type, nullptr);
  // The text before the first newline and the text after it become the two names; input without a
  // newline skips ParseUnitNames.
  const size_t half = text.find('\n');
  if (half != std::string::npos) {
    std::string first = text.substr(0, half), second = text.substr(half + 1);
    qvn::ParseUnitNames(first.c_str(), second.c_str(), type, mult);
  }
  return 0;
}
