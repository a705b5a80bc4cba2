// Reading a whole text file (text mode: line ends without their carriage return), without
// denying others to read or write it, so that a reader can parse it from a stream.
#pragma once

#include <string>

namespace qvn {

// False, with text empty, when the file cannot be opened.
bool ReadTextFile(const char* path, std::string& text);

}  // namespace qvn
