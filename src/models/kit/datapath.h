// The data files of the crestaligne models: "Model_Data" in the parent of the library's
// folder. The path is asked of the system at every call, so it follows the library wherever
// it lies and whatever its file is named.
#pragma once

#include <string>
#include <string_view>

namespace qvn::kit {

// The data file beside the folder of the library file at modulePath: the folder is cut after
// its last backslash (one in the first character does not count), then cut twice at its last
// backslash, and "\Model_Data\" and the file name follow. The cuts never go into the drive or
// share that the path starts with, long-path prefix included, so a library in the root folder
// of a drive or share, or a path with too few backslashes, throws
// std::out_of_range("invalid string position").
std::wstring LibraryDataPath(std::wstring_view modulePath, std::string_view fileName);

// The same for this library's own module, found by address.
std::wstring BuildModelDataPath(std::string_view fileName);

}  // namespace qvn::kit
