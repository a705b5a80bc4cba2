// Header-line files lie beside a module and are written by users.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "transformer_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzhost::Install();
  qvn::KItemTransformer t("QDX_TO_SPECTRE", 0);
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  // The bytes are read first as header lines; a second stream then reads the same bytes as
  // definition words.
  qvn::ReadHeaderLines(in, &t);
  std::istringstream again(std::string(reinterpret_cast<const char*>(data), size));
  std::string definition;
  // Only each line's first word goes to UseDefinition; getline discards the rest of that line.
  while (again >> definition) {
    t.UseDefinition(definition.c_str());
    std::string rest;
    std::getline(again, rest);
  }
  t.UseHeaderKey("#LOAD");
  t.ResetHeaderLines();
  // After the reset, lines are walked until GetNextHeaderLine stops returning S_OK, and a null
  // line that comes with S_OK traps.
  for (const char* line = nullptr; t.GetNextHeaderLine(&line) == S_OK;)
    if (!line) __builtin_trap();
  return 0;
}
