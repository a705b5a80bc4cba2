// An element of the stand-in host that offers a data table (IKTabularData): columns of
// numbers or texts, each with a name, a part, a multiplier and a unit kind as the host names
// them; and a collection of items (IKItemCollection) answering named properties. Any of its
// operations can be told to fail.
#pragma once

#include <map>
#include <memory>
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

enum class TableFailure { None, Rows, Cols, Info, Data, Text, ItemCount };

// An item of the collection: values and texts by property name; an unknown name fails, and
// GetItem fails for an item told to.
class TabItem : public IKCollectionItem {
public:
    TabItem& SetValue(const std::string& name, double value) { m_Values[name] = value; return *this; }
    TabItem& SetText(const std::string& name, std::string text) { m_Texts[name] = std::move(text); return *this; }
    // The text property answers a null text.
    TabItem& SetNullText(const std::string& name) { m_NullTexts[name] = true; return *this; }
    TabItem& FailGet(bool fail) { m_FailGet = fail; return *this; }
    bool FailsGet() const { return m_FailGet; }
    int32_t RefCount() const { return m_Refs; }
    int Reads() const { return m_Reads; }

    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    ULONG QVN_STDCALL AddRef() override { return static_cast<ULONG>(++m_Refs); }
    ULONG QVN_STDCALL Release() override { return static_cast<ULONG>(--m_Refs); }
    HRESULT QVN_STDCALL ItemReserved3() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL ItemReserved4() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL ItemReserved5() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL ItemReserved6() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL GetValueProperty(const char* name, double* value) override;
    HRESULT QVN_STDCALL GetTextProperty(const char* name, const char** text) override;

private:
    std::map<std::string, double> m_Values;
    std::map<std::string, std::string> m_Texts;
    std::map<std::string, bool> m_NullTexts;
    bool m_FailGet = false;
    int32_t m_Refs = 0;
    int m_Reads = 0;
};

class TabElement : public HostElement, public IKTabularData, public IKItemCollection {
public:
    explicit TabElement(std::wstring name = L"T1") : HostElement(std::move(name)) {}

    TabElement& AddColumn(TableColumn column);
    TabElement& SetRows(int32_t rows) { m_Rows = rows; return *this; }
    TabElement& Fail(TableFailure what) { m_Failure = what; return *this; }
    TabElement& OfferTable(bool offer) { m_Offer = offer; return *this; }
    TabElement& OfferItems(bool offer) { m_OfferItems = offer; return *this; }
    // A new item at the end of the collection; it lives as long as the element.
    TabItem& AddItem();
    TabItem& Item(size_t index) { return *m_Items[index]; }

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

    HRESULT QVN_STDCALL GetItemCount(int32_t* count) override;
    HRESULT QVN_STDCALL GetItem(int32_t index, IKCollectionItem** item) override;

private:
    bool HasColumn(int32_t col) const { return col >= 0 && static_cast<size_t>(col) < m_Columns.size(); }

    std::vector<TableColumn> m_Columns;
    int32_t m_Rows = 0;
    TableFailure m_Failure = TableFailure::None;
    bool m_Offer = true;
    bool m_OfferItems = true;
    std::vector<std::unique_ptr<TabItem>> m_Items;
};

}  // namespace standin
