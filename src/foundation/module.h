// This library's own module, whatever its file name.
#pragma once

#include <string>

#include "win32/win32.h"

namespace qvn {

HMODULE ThisModule();

// The module's full path however long it is (a null handle: the host executable), as the
// system gives it in the ANSI code page and converted by that code page.
std::wstring ModuleFileName(HMODULE module);

}  // namespace qvn
