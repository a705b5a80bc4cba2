// This library's own module, whatever its file name.
#pragma once

#include "win32/win32.h"

namespace qvn {

HMODULE ThisModule();

}  // namespace qvn
