// qvnhost extract: a model of the library initialised over a sweep and extracted into the
// stand-in's recording netlist builder, whose call log is printed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "leaf_models.h"
#include "standin.h"

namespace standin {

// The map beside the real qvnhost program, if there is one, is the host's "Extract_map.txt".
// With aliasFlags the host element carries that "AliasFlags" property.
int Extract(Host& host, LeafModels& leaves, const std::string& library, const std::string& place, const std::string& name,
            const std::vector<double>& frequencies, int32_t level, std::optional<int32_t> aliasFlags);

}  // namespace standin
