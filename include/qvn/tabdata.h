// A data table that the host holds (a data file or a table of the project) as it offers it
// to a model: rows and columns of numbers or texts, each column with a name, a part of a
// complex value, a unit multiplier and a unit kind. Unnamed slots are not called.
#pragma once

#include "qvn/base.h"

struct IKTabularData : IUnknown {
    virtual HRESULT QVN_STDCALL GetNumberRows(int32_t* rows) = 0;                               // 3
    virtual HRESULT QVN_STDCALL GetNumberCols(int32_t* cols) = 0;                               // 4
    virtual HRESULT QVN_STDCALL GetData(int32_t row, int32_t col, double* value) = 0;           // 5
    virtual HRESULT QVN_STDCALL TableReserved6() = 0;                                           // 6
    virtual HRESULT QVN_STDCALL TableReserved7() = 0;                                           // 7
    virtual HRESULT QVN_STDCALL TableReserved8() = 0;                                           // 8
    // Each text is the table's and stays valid until the next call; a null out is not wanted.
    virtual HRESULT QVN_STDCALL GetColumnInfo(int32_t col, const char** name, const char** part, const char** mult,
                                              const char** unitKind) = 0;                       // 9
    virtual HRESULT QVN_STDCALL TableReserved10() = 0;                                          // 10
    virtual HRESULT QVN_STDCALL TableReserved11() = 0;                                          // 11
    virtual HRESULT QVN_STDCALL GetTextData(int32_t row, int32_t col, const char** text) = 0;   // 12
};

// A collection of host items, each answering its properties by name. Offered through
// QueryInterface by an object that holds such items (a data block of the project).
struct IKCollectionItem;

struct IKItemCollection : IUnknown {
    virtual HRESULT QVN_STDCALL GetItemCount(int32_t* count) = 0;                             // 3
    // The item at an index from 0, borrowed: the collection keeps its items.
    virtual HRESULT QVN_STDCALL GetItem(int32_t index, IKCollectionItem** item) = 0;           // 4
};

struct IKCollectionItem : IUnknown {
    virtual HRESULT QVN_STDCALL ItemReserved3() = 0;                                           // 3
    virtual HRESULT QVN_STDCALL ItemReserved4() = 0;                                           // 4
    virtual HRESULT QVN_STDCALL ItemReserved5() = 0;                                           // 5
    virtual HRESULT QVN_STDCALL ItemReserved6() = 0;                                           // 6
    virtual HRESULT QVN_STDCALL GetValueProperty(const char* name, double* value) = 0;         // 7
    // The text is the item's and stays valid until the next call.
    virtual HRESULT QVN_STDCALL GetTextProperty(const char* name, const char** text) = 0;      // 8
};

namespace qvn {
inline constexpr GUID kIID_IKItemCollection = MakeGuid(0x0E1F491B, 0xF02A, 0x11D3, 0x950D0080C82E7885ull);
}  // namespace qvn
