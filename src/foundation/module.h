// This library's own module, whatever its file name.
#pragma once

#include <string>

#include "win32/win32.h"

namespace qvn {

HMODULE ThisModule();

// The module's full path however long it is (a null handle: the host executable), in the wide
// text the system holds it in.
std::wstring ModuleFileName(HMODULE module);

}  // namespace qvn
