/*
 * Implements the table element's data and item-collection interfaces and the items' property
 * lookups. Columns and items are built up first; each query then checks the configured failure
 * before anything else, so one operation can be made to fail while the others still answer. Texts
 * handed out point into the element's own columns and items, so they stay valid only while those
 * are unchanged.
 */
#include "tab_element.h"

#include "qvn/model.h"

namespace standin {

TabElement& TabElement::AddColumn(TableColumn column)
{
    // The row count grows to the longest column, counting numbers or texts, and never shrinks
    // here; e.g. columns of 3 numbers and 5 texts make it 5. SetRows can still override it
    // afterwards.
    const auto n = static_cast<int32_t>(column.values.size() > column.texts.size() ? column.values.size()
                                                                                    : column.texts.size());
    if (n > m_Rows) m_Rows = n;
    m_Columns.push_back(std::move(column));
    return *this;
}

HRESULT QVN_STDCALL TabElement::QueryInterface(REFIID riid, void** out)
{
    // Each interface is refused with E_NOINTERFACE and a null out when its offer is off; other
    // IIDs, and a null out, go to HostElement.
    if (out && riid == qvn::kIID_IKTabularData) {
        *out = nullptr;
        if (!m_Offer) return E_NOINTERFACE;
        *out = static_cast<IKTabularData*>(this);
        AddRef();
        return S_OK;
    }
    if (out && riid == qvn::kIID_IKItemCollection) {
        *out = nullptr;
        if (!m_OfferItems) return E_NOINTERFACE;
        *out = static_cast<IKItemCollection*>(this);
        AddRef();
        return S_OK;
    }
    return HostElement::QueryInterface(riid, out);
}

HRESULT QVN_STDCALL TabElement::GetNumberRows(int32_t* rows)
{
    if (m_Failure == TableFailure::Rows) return E_FAIL;
    *rows = m_Rows;
    return S_OK;
}

HRESULT QVN_STDCALL TabElement::GetNumberCols(int32_t* cols)
{
    if (m_Failure == TableFailure::Cols) return E_FAIL;
    *cols = static_cast<int32_t>(m_Columns.size());
    return S_OK;
}

HRESULT QVN_STDCALL TabElement::GetData(int32_t row, int32_t col, double* value)
{
    if (m_Failure == TableFailure::Data || !HasColumn(col)) return E_FAIL;
    const auto& values = m_Columns[size_t(col)].values;
    // A row past this column's numbers is E_INVALIDARG even when it is below GetNumberRows, as in
    // a column holding only texts.
    if (row < 0 || size_t(row) >= values.size()) return E_INVALIDARG;
    *value = values[size_t(row)];
    return S_OK;
}

HRESULT QVN_STDCALL TabElement::GetColumnInfo(int32_t col, const char** name, const char** part, const char** mult,
                                             const char** unitKind)
{
    if (m_Failure == TableFailure::Info || !HasColumn(col)) return E_FAIL;
    const TableColumn& c = m_Columns[size_t(col)];
    if (name) *name = c.name.c_str();
    if (part) *part = c.part.c_str();
    if (mult) *mult = c.mult.c_str();
    if (unitKind) *unitKind = c.kind.c_str();
    return S_OK;
}

HRESULT QVN_STDCALL TabElement::GetTextData(int32_t row, int32_t col, const char** text)
{
    if (m_Failure == TableFailure::Text || !HasColumn(col)) return E_FAIL;
    const auto& texts = m_Columns[size_t(col)].texts;
    *text = row >= 0 && size_t(row) < texts.size() ? texts[size_t(row)].c_str() : nullptr;
    return S_OK;
}

TabItem& TabElement::AddItem()
{
    m_Items.push_back(std::make_unique<TabItem>());
    return *m_Items.back();
}

HRESULT QVN_STDCALL TabElement::GetItemCount(int32_t* count)
{
    if (m_Failure == TableFailure::ItemCount) return E_FAIL;
    *count = static_cast<int32_t>(m_Items.size());
    return S_OK;
}

HRESULT QVN_STDCALL TabElement::GetItem(int32_t index, IKCollectionItem** item)
{
    *item = nullptr;
    // An index out of range and an item told to fail both give E_INVALIDARG with a null item.
    if (index < 0 || size_t(index) >= m_Items.size() || m_Items[size_t(index)]->FailsGet()) return E_INVALIDARG;
    *item = m_Items[size_t(index)].get();  // borrowed, as the host's collection hands them out
    return S_OK;
}

HRESULT QVN_STDCALL TabItem::QueryInterface(REFIID riid, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    // Only IUnknown is answered; a request for the item's own interface gets E_NOINTERFACE.
    if (riid != qvn::kIID_IUnknown) return E_NOINTERFACE;
    *out = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
}

HRESULT QVN_STDCALL TabItem::GetValueProperty(const char* name, double* value)
{
    // Every lookup counts as a read, found or not; a null name is looked up as the empty name.
    ++m_Reads;
    const auto found = m_Values.find(name ? name : "");
    if (found == m_Values.end()) return E_INVALIDARG;
    *value = found->second;
    return S_OK;
}

HRESULT QVN_STDCALL TabItem::GetTextProperty(const char* name, const char** text)
{
    ++m_Reads;
    const std::string key = name ? name : "";
    // A null-text setting wins over a text set under the same name.
    if (m_NullTexts.count(key)) {
        *text = nullptr;
        return S_OK;
    }
    const auto found = m_Texts.find(key);
    if (found == m_Texts.end()) return E_INVALIDARG;
    *text = found->second.c_str();
    return S_OK;
}

}  // namespace standin
