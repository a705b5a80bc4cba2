// The host's data cache as the library calls it: a persistent store of byte streams found
// again by a wide name and a key of bytes. The manager is a plain object of the host, never
// counted or released, handed out by ele_fact.dll's "GetDataCacheManager".
#pragma once

#include "qvn/base.h"

struct IDataCacheManager {
    // A handle of the existing entry, 0 when there is none.
    virtual uint32_t QVN_STDCALL OpenEntry(const wchar_t* name, const void* key, uint32_t keyLength) = 0;  // 0
    // A handle of a new entry, 0 on failure.
    virtual uint32_t QVN_STDCALL CreateEntry(const wchar_t* name, const void* key, uint32_t keyLength) = 0;  // 1
    virtual int32_t QVN_STDCALL EntryQuery2(uint32_t entry) = 0;                                           // 2
    virtual void QVN_STDCALL CloseEntry(uint32_t entry) = 0;                                               // 3
    // The entry's stream, owned by the manager.
    virtual IStream* QVN_STDCALL GetEntryStream(uint32_t entry) = 0;                                       // 4
    virtual void QVN_STDCALL CacheReserved5() = 0;                                                         // 5
    virtual void QVN_STDCALL CacheReserved6() = 0;                                                         // 6
    virtual int32_t QVN_STDCALL RemoveEntry(const wchar_t* name, const void* key, uint32_t keyLength) = 0;  // 7
    virtual int32_t QVN_STDCALL EntryQuery8(uint32_t entry) = 0;                                           // 8
};

typedef IDataCacheManager*(QVN_STDCALL* PFN_GetDataCacheManager)();
