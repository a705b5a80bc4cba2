// An element instance as the host places it: its parameter list filled from the element's
// definitions and their default texts, and the reading of what a model left unset.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host_params.h"
#include "leaf_models.h"
#include "qvn/record.h"

namespace standin {

// Wide text as UTF-8; a null text gives an empty one.
std::string Utf8(const wchar_t* text);

// A finite number written in full, or a comma-separated list of them.
bool ParseReal(std::string_view text, double& value);
bool ParseReals(std::string_view text, std::vector<double>& values);

// One value per definition of the record, in order: numbers from their default texts (an
// enumeration's default may name its choice), texts as they stand, the "ID" the instance's
// name. A default that is no value of its type fails, with the reason in `error`.
bool FillDefaultParams(IKElementRecord* record, const std::wstring& instance, HostParamList& params,
                       std::string& error);

// Whether the value at entry k holds the unset marker of its type; texts are unset when empty.
bool IsUnsetAt(const CapturedParam& p, size_t k);
bool IsTextType(int32_t type);

}  // namespace standin
