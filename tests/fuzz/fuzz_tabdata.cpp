// A host data table's column texts (part, multiplier and unit names) and values come from the
// host: every reader must answer with values or an error text, never read past the table.
// Input: a byte for the parameter's unit code, a byte for the flags, then one line per column:
// "name part multiplier unit value value ...".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "framework/tabdata.h"

namespace {

// Each further word of a line is kept both as text and as its strtod value, so texts and values
// always have the same length.
struct Column {
    std::string name, part, mult, kind;
    std::vector<double> values;
    std::vector<std::string> texts;
};

// rows is the longest column's length, so a shorter column answers fewer rows than the table
// reports.
class FuzzTable : public IKTabularData {
public:
    std::vector<Column> columns;
    int32_t rows = 0;

    HRESULT QVN_STDCALL QueryInterface(REFIID, void** out) override
    {
        if (out) *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG QVN_STDCALL AddRef() override { return 1; }
    ULONG QVN_STDCALL Release() override { return 1; }
    HRESULT QVN_STDCALL GetNumberRows(int32_t* n) override
    {
        *n = rows;
        return S_OK;
    }
    HRESULT QVN_STDCALL GetNumberCols(int32_t* n) override
    {
        *n = static_cast<int32_t>(columns.size());
        return S_OK;
    }
    HRESULT QVN_STDCALL GetData(int32_t row, int32_t col, double* value) override
    {
        // A row that the column lacks fails with E_FAIL, so a reader that trusts GetNumberRows
        // gets an error on shorter columns instead of a value past the end.
        if (!Has(col) || row < 0 || size_t(row) >= columns[size_t(col)].values.size()) return E_FAIL;
        *value = columns[size_t(col)].values[size_t(row)];
        return S_OK;
    }
    HRESULT QVN_STDCALL TableReserved6() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL TableReserved7() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL TableReserved8() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL GetColumnInfo(int32_t col, const char** name, const char** part, const char** mult,
                                      const char** kind) override
    {
        if (!Has(col)) return E_FAIL;
        const Column& c = columns[size_t(col)];
        if (name) *name = c.name.c_str();
        if (part) *part = c.part.c_str();
        if (mult) *mult = c.mult.c_str();
        if (kind) *kind = c.kind.c_str();
        return S_OK;
    }
    HRESULT QVN_STDCALL TableReserved10() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL TableReserved11() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL GetTextData(int32_t row, int32_t col, const char** text) override
    {
        if (!Has(col)) return E_FAIL;
        const auto& texts = columns[size_t(col)].texts;
        *text = row >= 0 && size_t(row) < texts.size() ? texts[size_t(row)].c_str() : nullptr;
        return S_OK;
    }

private:
    bool Has(int32_t col) const { return col >= 0 && size_t(col) < columns.size(); }
};

void Require(bool condition)
{
    // A broken expectation traps, which the fuzzer reports as a crash.
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Fewer than two bytes leave no room for the code and flags bytes; inputs over 4096 bytes are
  // ignored.
  if (size < 2 || size > 4096) return 0;
  // A first byte of 40 gives the unit code 40 % 17 = 6.
  const int32_t code = data[0] % 17;
  const int32_t flags = data[1] % 4;
  FuzzTable table;
  std::istringstream lines(std::string(reinterpret_cast<const char*>(data) + 2, size - 2));
  // At most 16 columns and 64 values a column are kept; the line "f Hz 1 real 1 2 x" gives texts
  // 1, 2, x and values 1, 2, 0, since strtod reads 0 from "x".
  for (std::string line; std::getline(lines, line) && table.columns.size() < 16;) {
    std::istringstream words(line);
    Column c;
    words >> c.name >> c.part >> c.mult >> c.kind;
    for (std::string word; words >> word && c.values.size() < 64;) {
      c.texts.push_back(word);
      c.values.push_back(std::strtod(word.c_str(), nullptr));
    }
    if (static_cast<int32_t>(c.values.size()) > table.rows) table.rows = static_cast<int32_t>(c.values.size());
    table.columns.push_back(std::move(c));
  }
  const auto cols = static_cast<int32_t>(table.columns.size());
  const size_t rows = size_t(table.rows);
  // col runs up to cols inclusive, so each reader is also asked for a column one past the last.
  for (int32_t col = 0; col <= cols; ++col) {
    std::string error;
    std::vector<double> reals;
    // A successful read must give one value per table row, and a failed one must leave an error
    // text.
    if (qvn::ReadRealColumn(&table, col, code, 50.0, reals, error)) Require(reals.size() == rows);
    else Require(!error.empty());
    std::vector<qvn::complex> values;
    int32_t next = col;
    if (qvn::ReadComplexColumns(&table, col, code, 50.0, values, error, &next, flags)) {
      Require(values.size() == rows);
      // A successful complex read must move next past col: with 3 columns, next lies from col + 1
      // to 4.
      Require(next > col && next <= cols + 1);
    } else {
      Require(!error.empty());
    }
    // The results of these readers are not checked; only a crash or a trap inside them is caught.
    qvn::GetComplexColumnSpan(&table, col, next);
    qvn::ReadNumericColumn(&table, col, reals, error);
    qvn::ReadNumericColumnDbw(&table, col, reals, error);
    std::vector<std::string> texts;
    // A successful text read must give one text per table row, short columns included.
    if (qvn::ReadTextColumn(&table, col, texts, error)) Require(texts.size() == rows);
  }
  return 0;
}
