// The Win32, COM and C-runtime names the library calls. On Windows they are the platform's;
// elsewhere the project's own layer (this folder) provides them with the behaviour the
// library relies on, including the Microsoft meaning of the printf family's conversions.
#pragma once

#include "qvn/base.h"
#include <cstdarg>
#include <cstdio>

#ifdef _WIN32
#  define STRSAFE_NO_DEPRECATE
#  include <strsafe.h>
#  include <shlwapi.h>
#  include <crtdbg.h>
#  include <malloc.h>
#  include <float.h>
#  define QVN_HAS_DEBUG_RUNTIME 0
#  include <stdio.h>
#  include <stdlib.h>
namespace qvn {
// msvcrt writes three-digit exponents ("1e-020") where the library's texts have C99's
// ("1e-20"): on Windows the library formats with the project's own formatter, of the same
// Microsoft meaning, under the runtime's names in its own namespace.
int _snprintf(char* dest, size_t count, const char* format, ...);
int _vsnprintf(char* dest, size_t count, const char* format, va_list args);
int _snwprintf(wchar_t* dest, size_t count, const wchar_t* format, ...);
int _vsnwprintf(wchar_t* dest, size_t count, const wchar_t* format, va_list args);
int _vscprintf(const char* format, va_list args);
int _vscwprintf(const wchar_t* format, va_list args);
HRESULT StringCchVPrintfExA(LPSTR dest, size_t cchDest, LPSTR* destEnd, size_t* remaining, DWORD flags,
                            LPCSTR format, va_list args);
HRESULT StringCchVPrintfExW(LPWSTR dest, size_t cchDest, LPWSTR* destEnd, size_t* remaining, DWORD flags,
                            LPCWSTR format, va_list args);
int _gcvt_s(char* buffer, size_t size, double value, int digits);
}  // namespace qvn
#else
#  define QVN_HAS_DEBUG_RUNTIME 1

#  define WINAPI
#  define QVN_W32 extern "C" __attribute__((visibility("default")))

#  define MAX_PATH 260
#  define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x2u
#  define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x4u
#  define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x100u
#  define FORMAT_MESSAGE_IGNORE_INSERTS 0x200u
#  define FORMAT_MESSAGE_FROM_SYSTEM 0x1000u
#  define LANG_NEUTRAL 0x00
#  define SUBLANG_DEFAULT 0x01
#  define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))
#  define STRSAFE_IGNORE_NULLS 0x100u
#  define STRSAFE_NULL_ON_FAILURE 0x800u
#  define _CRT_WARN 0
#  define _CRT_ERROR 1
#  define _CRT_ASSERT 2
#  define _NORMAL_BLOCK 1

// Kernel
QVN_W32 HMODULE LoadLibraryA(LPCSTR name);
QVN_W32 BOOL FreeLibrary(HMODULE module);
QVN_W32 FARPROC GetProcAddress(HMODULE module, LPCSTR name);
QVN_W32 HMODULE GetModuleHandleA(LPCSTR name);
QVN_W32 BOOL GetModuleHandleExA(DWORD flags, LPCSTR nameOrAddress, HMODULE* module);
QVN_W32 DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
QVN_W32 DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
QVN_W32 DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer);
QVN_W32 BOOL SetCurrentDirectoryA(LPCSTR path);
QVN_W32 BOOL SetCurrentDirectoryW(LPCWSTR path);
QVN_W32 DWORD GetLastError();
QVN_W32 void SetLastError(DWORD code);
QVN_W32 DWORD FormatMessageA(DWORD flags, const void* source, DWORD messageId, DWORD languageId,
                             LPSTR buffer, DWORD size, va_list* arguments);
QVN_W32 HLOCAL LocalFree(HLOCAL memory);
#  define CP_ACP 0u
QVN_W32 int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceLength, LPWSTR dest,
                                int destLength);
QVN_W32 int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceLength, LPSTR dest,
                                int destLength, LPCSTR defaultChar, BOOL* usedDefault);
QVN_W32 void DebugBreak();

// User interface
QVN_W32 int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT flags);
QVN_W32 HWND GetActiveWindow();
QVN_W32 LPSTR CharUpperA(LPSTR text);
QVN_W32 LPWSTR CharUpperW(LPWSTR text);
QVN_W32 LPSTR CharLowerA(LPSTR text);
QVN_W32 LPWSTR CharLowerW(LPWSTR text);

// Computer name and shell path helpers
#  define MAX_COMPUTERNAME_LENGTH 15
QVN_W32 BOOL GetComputerNameA(LPSTR buffer, DWORD* size);
QVN_W32 LPSTR PathFindFileNameA(LPCSTR path);
QVN_W32 LPSTR PathCombineA(LPSTR dest, LPCSTR folder, LPCSTR file);
QVN_W32 BOOL PathRemoveFileSpecA(LPSTR path);

// Bounded formatting of the platform SDK
QVN_W32 HRESULT StringCchVPrintfExA(LPSTR dest, size_t cchDest, LPSTR* destEnd, size_t* remaining,
                                    DWORD flags, LPCSTR format, va_list args);
QVN_W32 HRESULT StringCchVPrintfExW(LPWSTR dest, size_t cchDest, LPWSTR* destEnd, size_t* remaining,
                                    DWORD flags, LPCWSTR format, va_list args);

// C runtime, with the Microsoft meaning of %s, %hs, %ls, %S and %I64 in both widths
QVN_W32 int _snprintf(char* dest, size_t count, const char* format, ...);
QVN_W32 int _vsnprintf(char* dest, size_t count, const char* format, va_list args);
QVN_W32 int _snwprintf(wchar_t* dest, size_t count, const wchar_t* format, ...);
QVN_W32 int _vsnwprintf(wchar_t* dest, size_t count, const wchar_t* format, va_list args);
QVN_W32 int _vscprintf(const char* format, va_list args);
QVN_W32 int _vscwprintf(const wchar_t* format, va_list args);
QVN_W32 int _stricmp(const char* a, const char* b);
QVN_W32 int _strnicmp(const char* a, const char* b, size_t n);
QVN_W32 int _wcsicmp(const wchar_t* a, const wchar_t* b);
// Opens a file at a Windows-form path; without "b" in the mode it reads in text mode, which
// drops the carriage return of every line end.
#  define _SH_DENYNO 0x40
QVN_W32 FILE* _fsopen(const char* path, const char* mode, int share);

// Debug runtime
QVN_W32 int _CrtDbgReportW(int reportType, const wchar_t* file, int line, const wchar_t* module,
                           const wchar_t* format, ...);
QVN_W32 void* _malloc_dbg(size_t size, int blockType, const char* file, int line);
QVN_W32 void* _realloc_dbg(void* block, size_t size, int blockType, const char* file, int line);
QVN_W32 void _free_dbg(void* block, int blockType);
#endif

#ifndef _WIN32
// Floating-point control of the C runtime: the word is kept, not applied to the processor.
#  define _MCW_EM 0x0008001Fu
#  define _EM_ZERODIVIDE 0x00000008u
#  define _EM_OVERFLOW 0x00000004u
QVN_W32 unsigned int _controlfp(unsigned int newValue, unsigned int mask);
QVN_W32 void _fpreset();
#endif

// Numeric helpers of the C runtime.
#ifdef _WIN32
#  include <math.h>
#  include <stdlib.h>
#  ifdef __STRICT_ANSI__
extern "C" double __cdecl _hypot(double x, double y);
#  endif
#else
QVN_W32 double _hypot(double x, double y);
// Writes value with digits significant digits; 0 on success, EINVAL or ERANGE (empty text) otherwise.
QVN_W32 int _gcvt_s(char* buffer, size_t size, double value, int digits);
#endif

// Automation variants, BSTRs, task memory and memory streams over an HGLOBAL.
#ifndef _WIN32
QVN_W32 void VariantInit(VARIANTARG* value);
QVN_W32 HRESULT VariantClear(VARIANTARG* value);
QVN_W32 BSTR SysAllocString(const OLECHAR* text);
QVN_W32 void SysFreeString(BSTR text);
QVN_W32 UINT SysStringLen(BSTR text);
QVN_W32 void* CoTaskMemAlloc(size_t bytes);
QVN_W32 void CoTaskMemFree(void* block);
QVN_W32 HRESULT CreateStreamOnHGlobal(HGLOBAL memory, BOOL deleteOnRelease, IStream** out);
QVN_W32 HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* memory);
QVN_W32 void* GlobalLock(HGLOBAL memory);
QVN_W32 BOOL GlobalUnlock(HGLOBAL memory);
QVN_W32 HGLOBAL GlobalFree(HGLOBAL memory);
#endif
