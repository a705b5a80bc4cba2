// Basic COM-style types shared by the library and the host: calling convention, HRESULT,
// GUID and IUnknown. On Windows they come from the platform; elsewhere they are declared
// here with the same sizes and slot order.
#pragma once

#include <cstdint>
#include <cstddef>
#include <cstring>

#ifdef _WIN32
#  ifndef NOMINMAX
#    define NOMINMAX
#  endif
#  include <windows.h>
#  include <unknwn.h>
#  include <objbase.h>
#  include <oleauto.h>
#  define QVN_STDCALL __stdcall
#else
#  define QVN_STDCALL

typedef int32_t HRESULT;
typedef int BOOL;
typedef uint32_t DWORD;
typedef uint32_t ULONG;
typedef uint16_t WORD;
typedef uint8_t BYTE;
typedef unsigned int UINT;
typedef wchar_t WCHAR;
typedef wchar_t OLECHAR;
typedef OLECHAR* BSTR;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef const wchar_t* LPCWSTR;
typedef wchar_t* LPWSTR;
typedef struct HINSTANCE__* HMODULE;
typedef HMODULE HINSTANCE;
typedef struct HWND__* HWND;
typedef void* HANDLE;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
typedef intptr_t (*FARPROC)();

#  ifndef TRUE
#    define TRUE 1
#    define FALSE 0
#  endif

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;

inline bool operator==(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
inline bool IsEqualGUID(const GUID& a, const GUID& b) { return a == b; }
inline bool IsEqualIID(const GUID& a, const GUID& b) { return a == b; }

#  define S_OK ((HRESULT)0)
#  define S_FALSE ((HRESULT)1)
#  define E_NOTIMPL ((HRESULT)0x80004001u)
#  define E_NOINTERFACE ((HRESULT)0x80004002u)
#  define E_POINTER ((HRESULT)0x80004003u)
#  define E_FAIL ((HRESULT)0x80004005u)
#  define E_UNEXPECTED ((HRESULT)0x8000FFFFu)
#  define E_INVALIDARG ((HRESULT)0x80070057u)
#  define E_OUTOFMEMORY ((HRESULT)0x8007000Eu)
#  define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110u)
#  define STG_E_FILENOTFOUND ((HRESULT)0x80030002u)
#  define STRSAFE_E_INSUFFICIENT_BUFFER ((HRESULT)0x8007007Au)
#  define STRSAFE_E_INVALID_PARAMETER ((HRESULT)0x80070057u)
#  define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#  define FAILED(hr) (((HRESULT)(hr)) < 0)

#  define MB_OK 0x0u
#  define MB_OKCANCEL 0x1u
#  define MB_ICONERROR 0x10u
#  define MB_ICONHAND 0x10u
#  define IDOK 1
#  define IDCANCEL 2

struct IUnknown {
    virtual HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** ppv) = 0;
    virtual ULONG QVN_STDCALL AddRef() = 0;
    virtual ULONG QVN_STDCALL Release() = 0;
};

struct IClassFactory : IUnknown {
    virtual HRESULT QVN_STDCALL CreateInstance(IUnknown* outer, REFIID riid, void** ppv) = 0;
    virtual HRESULT QVN_STDCALL LockServer(BOOL lock) = 0;
};
#endif

namespace qvn {

// An identifier written as the host writes it: {Data1-Data2-Data3-Data4[0..1]-Data4[2..7]}.
constexpr GUID MakeGuid(uint32_t d1, uint16_t d2, uint16_t d3, uint64_t d4)
{
    GUID g{d1, d2, d3, {}};
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = static_cast<uint8_t>(d4 >> (8 * (7 - i)));
    return g;
}

inline constexpr GUID kIID_IUnknown = MakeGuid(0x00000000, 0x0000, 0x0000, 0xC000000000000046ull);

}  // namespace qvn

static_assert(sizeof(GUID) == 16, "GUID is shared with the host");
static_assert(sizeof(HRESULT) == 4, "HRESULT is a 32-bit word");
