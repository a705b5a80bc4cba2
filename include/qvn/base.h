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
// The calling convention of every interface method; outside Windows it expands to nothing and the
// compiler's default applies.
#  define QVN_STDCALL __stdcall
#else
#  define QVN_STDCALL

// Fixed-width types so sizes match the platform's on any target: HRESULT and ULONG stay 32-bit
// whatever the width of long.
typedef int32_t HRESULT;
typedef int BOOL;
typedef uint32_t DWORD;
typedef uint32_t ULONG;
typedef uint16_t WORD;
typedef uint8_t BYTE;
typedef unsigned int UINT;
// wchar_t's width follows the compiler here, so wide-string layout depends on the target.
typedef wchar_t WCHAR;
typedef wchar_t OLECHAR;
typedef OLECHAR* BSTR;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef const wchar_t* LPCWSTR;
typedef wchar_t* LPWSTR;
// Distinct incomplete structs keep module and window handles from converting into each other.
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

// 16 bytes with no padding, as the static_assert at the end checks; this is what lets operator==
// compare raw bytes.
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

// Standard HRESULT values; casting the unsigned literals to a 32-bit signed type makes every error
// negative, e.g. E_FAIL 0x80004005, which is what SUCCEEDED and FAILED test.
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
// Shares E_INVALIDARG's value, so the two cannot be told apart.
#  define STRSAFE_E_INVALID_PARAMETER ((HRESULT)0x80070057u)
// Only the sign decides: S_FALSE counts as success, so a caller that needs a hit, such as a Find
// that matched, must compare with S_OK.
#  define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#  define FAILED(hr) (((HRESULT)(hr)) < 0)

#  define MB_OK 0x0u
#  define MB_OKCANCEL 0x1u
#  define MB_ICONERROR 0x10u
// MB_ICONHAND is the same bit as MB_ICONERROR.
#  define MB_ICONHAND 0x10u
#  define IDOK 1
#  define IDCANCEL 2

// QueryInterface, AddRef and Release fill slots 0 to 2, which is why every derived interface in
// these headers numbers its own methods from 3.
struct IUnknown {
    virtual HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** ppv) = 0;
    virtual ULONG QVN_STDCALL AddRef() = 0;
    virtual ULONG QVN_STDCALL Release() = 0;
};

struct IClassFactory : IUnknown {
    virtual HRESULT QVN_STDCALL CreateInstance(IUnknown* outer, REFIID riid, void** ppv) = 0;
    virtual HRESULT QVN_STDCALL LockServer(BOOL lock) = 0;
};

// ---- Automation variants, task memory and structured storage ----------------------------
// The platform's layouts and slot orders; the variant's value union is named members only.
typedef int32_t SCODE;
typedef uint16_t VARTYPE;
typedef int16_t VARIANT_BOOL;
typedef double DATE;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
typedef OLECHAR** SNB;

// True is -1, all bits set, not 1, so testing boolVal == 1 fails for a true value.
#  define VARIANT_TRUE ((VARIANT_BOOL)-1)
#  define VARIANT_FALSE ((VARIANT_BOOL)0)

// Values follow the platform; VT_ARRAY and VT_BYREF are flag bits OR-ed onto a base type, e.g.
// VT_BYREF | VT_R8 is 0x4005.
enum VARENUM {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
};

// Three reserved words after vt put the union at offset 8, and its widest members are 8 bytes,
// giving 16 bytes in all.
struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        int64_t llVal;
        int32_t lVal;
        BYTE bVal;
        int16_t iVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        char cVal;
        uint16_t uiVal;
        uint32_t ulVal;
        uint64_t ullVal;
        int32_t intVal;
        uint32_t uintVal;
        void* byref;
    };
};
typedef VARIANT VARIANTARG;

#  define DISP_E_BADVARTYPE ((HRESULT)0x80020008u)
#  define STG_E_INVALIDFUNCTION ((HRESULT)0x80030001u)
#  define STG_E_SEEKERROR ((HRESULT)0x80030019u)
#  define STG_E_INVALIDPOINTER ((HRESULT)0x80030009u)
#  define STG_E_FILEALREADYEXISTS ((HRESULT)0x80030050u)
#  define STG_E_ACCESSDENIED ((HRESULT)0x80030005u)
#  define STG_E_MEDIUMFULL ((HRESULT)0x80030070u)

#  define STGM_READ 0x0u
#  define STGM_WRITE 0x1u
#  define STGM_READWRITE 0x2u
#  define STGM_SHARE_EXCLUSIVE 0x10u
#  define STGM_CREATE 0x1000u

enum STREAM_SEEK { STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2 };
enum STATFLAG { STATFLAG_DEFAULT = 0, STATFLAG_NONAME = 1 };
enum STGTY { STGTY_STORAGE = 1, STGTY_STREAM = 2, STGTY_LOCKBYTES = 3, STGTY_PROPERTY = 4 };

// LowPart comes first, so it aliases the low 32 bits of QuadPart on little-endian targets.
union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        int32_t HighPart;
    } u;
    int64_t QuadPart;
};

union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    uint64_t QuadPart;
};

// Two 32-bit halves instead of one 64-bit field keep the struct at 4-byte alignment.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

// With STATFLAG_NONAME, Stat leaves pwcsName unfilled; otherwise the caller receives a name
// allocated in task memory.
struct STATSTG {
    LPOLESTR pwcsName;
    DWORD type;
    ULARGE_INTEGER cbSize;
    FILETIME mtime;
    FILETIME ctime;
    FILETIME atime;
    DWORD grfMode;
    DWORD grfLocksSupported;
    CLSID clsid;
    DWORD grfStateBits;
    DWORD reserved;
};

// Slots continue from IUnknown: Read is 3 and Write 4, and IStream follows on from 5.
struct ISequentialStream : IUnknown {
    virtual HRESULT QVN_STDCALL Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;            // 3
    virtual HRESULT QVN_STDCALL Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;  // 4
};

struct IStream : ISequentialStream {
    virtual HRESULT QVN_STDCALL Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) = 0;  // 5
    virtual HRESULT QVN_STDCALL SetSize(ULARGE_INTEGER newSize) = 0;                                     // 6
    virtual HRESULT QVN_STDCALL CopyTo(IStream* dest, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                       ULARGE_INTEGER* pcbWritten) = 0;                                  // 7
    virtual HRESULT QVN_STDCALL Commit(DWORD flags) = 0;                                                 // 8
    virtual HRESULT QVN_STDCALL Revert() = 0;                                                            // 9
    virtual HRESULT QVN_STDCALL LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD lockType) = 0;  // 10
    virtual HRESULT QVN_STDCALL UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD lockType) = 0;  // 11
    virtual HRESULT QVN_STDCALL Stat(STATSTG* stat, DWORD flag) = 0;                                     // 12
    virtual HRESULT QVN_STDCALL Clone(IStream** out) = 0;                                                // 13
};

struct IEnumSTATSTG : IUnknown {
    virtual HRESULT QVN_STDCALL Next(ULONG count, STATSTG* entries, ULONG* fetched) = 0;  // 3
    virtual HRESULT QVN_STDCALL Skip(ULONG count) = 0;                                   // 4
    virtual HRESULT QVN_STDCALL Reset() = 0;                                             // 5
    virtual HRESULT QVN_STDCALL Clone(IEnumSTATSTG** out) = 0;                           // 6
};

struct IStorage : IUnknown {
    virtual HRESULT QVN_STDCALL CreateStream(const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2,
                                             IStream** out) = 0;  // 3
    // Here reserved1 is a pointer while CreateStream's is a DWORD, matching the platform's
    // declaration.
    virtual HRESULT QVN_STDCALL OpenStream(const OLECHAR* name, void* reserved1, DWORD mode, DWORD reserved2,
                                           IStream** out) = 0;  // 4
    virtual HRESULT QVN_STDCALL CreateStorage(const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2,
                                              IStorage** out) = 0;  // 5
    virtual HRESULT QVN_STDCALL OpenStorage(const OLECHAR* name, IStorage* priority, DWORD mode, SNB exclude,
                                            DWORD reserved, IStorage** out) = 0;  // 6
    virtual HRESULT QVN_STDCALL CopyTo(DWORD excludeCount, const IID* excludeIids, SNB excludeNames,
                                       IStorage* dest) = 0;  // 7
    virtual HRESULT QVN_STDCALL MoveElementTo(const OLECHAR* name, IStorage* dest, const OLECHAR* newName,
                                              DWORD flags) = 0;  // 8
    virtual HRESULT QVN_STDCALL Commit(DWORD flags) = 0;      // 9
    virtual HRESULT QVN_STDCALL Revert() = 0;                 // 10
    virtual HRESULT QVN_STDCALL EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3,
                                             IEnumSTATSTG** out) = 0;  // 11
    virtual HRESULT QVN_STDCALL DestroyElement(const OLECHAR* name) = 0;                          // 12
    virtual HRESULT QVN_STDCALL RenameElement(const OLECHAR* oldName, const OLECHAR* newName) = 0;  // 13
    virtual HRESULT QVN_STDCALL SetElementTimes(const OLECHAR* name, const FILETIME* created, const FILETIME* accessed,
                                                const FILETIME* modified) = 0;  // 14
    virtual HRESULT QVN_STDCALL SetClass(REFCLSID clsid) = 0;                     // 15
    virtual HRESULT QVN_STDCALL SetStateBits(DWORD bits, DWORD mask) = 0;         // 16
    virtual HRESULT QVN_STDCALL Stat(STATSTG* stat, DWORD flag) = 0;              // 17
};
// ---- end of automation and storage ------------------------------------------------------
#endif

namespace qvn {

// An identifier written as the host writes it: {Data1-Data2-Data3-Data4[0..1]-Data4[2..7]}.
constexpr GUID MakeGuid(uint32_t d1, uint16_t d2, uint16_t d3, uint64_t d4)
{
    // Data4 starts zeroed so the constexpr object is fully initialised before the loop fills it.
    GUID g{d1, d2, d3, {}};
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = static_cast<uint8_t>(d4 >> (8 * (7 - i)));
    return g;
}

// The IUnknown identifier built the same way, so comparisons against it use the same byte layout.
inline constexpr GUID kIID_IUnknown = MakeGuid(0x00000000, 0x0000, 0x0000, 0xC000000000000046ull);

}  // namespace qvn

// Checked on every build path, including the platform's own types on Windows, since these layouts
// cross the library boundary.
static_assert(sizeof(GUID) == 16, "GUID is shared with the host");
static_assert(sizeof(HRESULT) == 4, "HRESULT is a 32-bit word");
#ifndef _WIN64
// Variants are passed to the host by value: 16 bytes, the value at offset 8.
static_assert(sizeof(VARIANT) == 16, "VARIANT is shared with the host");
// dblVal and bstrVal both at 8 confirm that the union starts right after the four 16-bit words.
static_assert(offsetof(VARIANT, vt) == 0 && offsetof(VARIANT, dblVal) == 8 && offsetof(VARIANT, bstrVal) == 8,
              "VARIANT is shared with the host");
#endif
