// An element of the stand-in host that offers a data table (IKTabularData): columns of
// numbers or texts, each with a name, a part, a multiplier and a unit kind as the host names
// them. Any of its operations can be told to fail.
#pragma once

#include <string>
#include <vector>

#include "host_element.h"
#include "qvn/tabdata.h"

namespace standin {

struct TableColumn {
    std::string name;
    std::string part;  // "RE", "IM", "MAG", "PHS", "SCALAR" or empty
    std::string mult;  // the multiplier's short name, "" for none
    std::string kind;  // the unit kind's short name, "" for none
    std::vector<double> values;
    std::vector<std::string> texts;
};

enum class TableFailure { None, Rows, Cols, Info, Data, Text };

class TabElement : public HostElement, public IKTabularData {
public:
    explicit TabElement(std::wstring name = L"T1") : HostElement(std::move(name)) {}

    TabElement& AddColumn(TableColumn column);
    TabElement& SetRows(int32_t rows) { m_Rows = rows; return *this; }
    TabElement& Fail(TableFailure what) { m_Failure = what; return *this; }
    TabElement& OfferTable(bool offer) { m_Offer = offer; return *this; }

    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    ULONG QVN_STDCALL AddRef() override { return HostElement::AddRef(); }
    ULONG QVN_STDCALL Release() override { return HostElement::Release(); }

    HRESULT QVN_STDCALL GetNumberRows(int32_t* rows) override;
    HRESULT QVN_STDCALL GetNumberCols(int32_t* cols) override;
    HRESULT QVN_STDCALL GetData(int32_t row, int32_t col, double* value) override;
    HRESULT QVN_STDCALL TableReserved6() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL TableReserved7() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL TableReserved8() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL GetColumnInfo(int32_t col, const char** name, const char** part, const char** mult,
                                      const char** unitKind) override;
    HRESULT QVN_STDCALL TableReserved10() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL TableReserved11() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL GetTextData(int32_t row, int32_t col, const char** text) override;

private:
    bool HasColumn(int32_t col) const { return col >= 0 && static_cast<size_t>(col) < m_Columns.size(); }

    std::vector<TableColumn> m_Columns;
    int32_t m_Rows = 0;
    TableFailure m_Failure = TableFailure::None;
    bool m_Offer = true;
};

}  // namespace standin
