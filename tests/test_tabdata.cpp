// Table parameters and the column readers over the stand-in's table element: the element's
// table when it offers one, with unit conversion, and the parameter itself otherwise.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/electmodel.h"
#include "framework/tabdata.h"
#include "host_params.h"
#include "standin.h"
#include "tab_element.h"
#include "win32/host_control.h"

namespace {

using qvn::KCmplxMtxData;
using qvn::KRealMtxData;
using standin::TableColumn;

// A model that only reads its table parameter.
class TableModel : public qvn::KElectModel {
public:
    // The fixture keeps the model as a plain member, so it takes a reference of its own as it is
    // built.
    TableModel() { AddRef(); }
};

class TableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The element-name parameter comes first, so index 1 in the reads below is the table
        // parameter added next.
        m_Params.Add(L"ID", IKParamDef::ElementName, 16).Text(L"T1");
        // The 2 by 2 parameter is filled column by column: (1,1)=1, (2,1)=2, (1,2)=3, as the test
        // without a table shows.
        m_Params.Add(L"TAB", IKParamDef::Real, 15, 0x2000).Values(2, 2, {1.0, 2.0, 3.0, 4.0});
    }
    void Init(IKElectModInterface* element)
    {
        // A failed ASSERT here returns only from this helper, so the calling test goes on after
        // the failure.
        ASSERT_EQ(m_Model.Initialize(m_Sweep.get(), &m_Params, element), S_OK);
    }
    standin::Host m_Host;
    standin::HostParamList m_Params;
    // One sweep point at 1 GHz is enough, since only table reads are checked.
    std::unique_ptr<standin::HostParam> m_Sweep = standin::MakeSweep({1e9});
    standin::TabElement m_Table;
    TableModel m_Model;
};

TEST_F(TableTest, ARealTableIsReadFromTheElementInBaseUnits)
{
    // Each row of the element's table becomes a matrix row, and each column a matrix column;
    // indices are 1-based.
    m_Table.AddColumn({"F", "", "G", "Hz", {1.0, 2.0, 3.0}, {}});
    // Four mil is converted to metres: 4 × 2.54e-5.
    m_Table.AddColumn({"W", "", "mil", "m", {1.0, 2.0, 4.0}, {}});
    m_Table.AddColumn({"X", "", "", "", {7.0, 8.0, 9.0}, {}});
    // dBm becomes watts as 10^((P - 30) / 10): 30 dBm gives 1 W and 0 dBm gives 1e-3 W.
    m_Table.AddColumn({"P", "", "dBm", "", {30.0, 0.0, 10.0}, {}});
    Init(&m_Table);
    // The 1 by 1 matrix is reshaped by the read to the table's 3 rows by 4 columns.
    KRealMtxData m(1, 1, true);
    m_Model.GetRealTableParam(1, m);
    ASSERT_EQ(m.GetNumbRows(), 3);
    ASSERT_EQ(m.GetNumbCols(), 4);
    EXPECT_EQ(m(2, 1), 2e9);
    EXPECT_DOUBLE_EQ(m(3, 2), 4 * 2.54e-5);
    EXPECT_EQ(m(1, 3), 7.0);
    EXPECT_DOUBLE_EQ(m(1, 4), 1.0);  // 30 dBm is one watt
    EXPECT_DOUBLE_EQ(m(2, 4), 1e-3);
}

TEST_F(TableTest, ComplexColumnsArePairedByTheirParts)
{
    // Each magnitude column joins the phase column after it to form one complex column: 2 at 90°
    // gives about 0 + 2i, and 1 at 180° gives -1.
    m_Table.AddColumn({"M", "MAG", "", "", {2.0, 1.0}, {}});
    m_Table.AddColumn({"A", "PHS", "Deg", "", {90.0, 180.0}, {}});
    m_Table.AddColumn({"I", "IM", "", "", {5.0, 6.0}, {}});  // imaginary first: exchanged
    m_Table.AddColumn({"R", "RE", "", "", {3.0, 4.0}, {}});
    // A scalar column stands alone as a real value with a zero imaginary part, so five columns
    // make three complex columns.
    m_Table.AddColumn({"S", "SCALAR", "", "", {9.0, 8.0}, {}});
    Init(&m_Table);
    KCmplxMtxData m(1, 1, true);
    m_Model.GetCmplxTableParam(1, m);
    ASSERT_EQ(m.GetNumbRows(), 2);
    ASSERT_EQ(m.GetNumbCols(), 3);
    EXPECT_NEAR(m(1, 1).real(), 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(m(1, 1).imag(), 2.0);
    EXPECT_DOUBLE_EQ(m(2, 1).real(), -1.0);
    EXPECT_EQ(m(1, 2).real(), 3.0);
    EXPECT_EQ(m(1, 2).imag(), 5.0);
    EXPECT_EQ(m(2, 3).real(), 8.0);
    EXPECT_EQ(m(2, 3).imag(), 0.0);
}

TEST_F(TableTest, AnElementWithoutATableLeavesTheParameter)
{
    // With no table offered, the read returns the parameter's own values and keeps its 2 by 2
    // shape.
    m_Table.OfferTable(false);
    Init(&m_Table);
    KRealMtxData m(1, 1, true);
    m_Model.GetRealTableParam(1, m);
    ASSERT_EQ(m.GetNumbRows(), 2);
    EXPECT_EQ(m(1, 1), 1.0);
    EXPECT_EQ(m(2, 1), 2.0);
    EXPECT_EQ(m(1, 2), 3.0);
}

TEST_F(TableTest, AColumnThatCannotBeConvertedFailsWithItsText)
{
    // A magnitude column that is followed by an untyped column cannot be paired, and the read
    // throws a TEvalError instead of returning a result.
    m_Table.AddColumn({"M", "MAG", "", "", {1.0}, {}});
    m_Table.AddColumn({"X", "", "", "", {1.0}, {}});
    Init(&m_Table);
    KCmplxMtxData m(1, 1, true);
    try {
        m_Model.GetCmplxTableParam(1, m);
        FAIL() << "no error";
    } catch (const TEvalError& e) {
        // The message names both columns by 1-based number.
        EXPECT_STREQ(e.what(), "Column 1 is mag, column 2 must be phase");
    }
}

// Each case gives the columns, the starting column and code passed to a reader, which reader runs,
// and the expected result and text.
struct ReaderCase {
    std::vector<TableColumn> columns;
    int32_t column;
    int32_t paramCode;
    bool complexRead;
    bool ok;
    std::string error;
};

TEST_F(TableTest, ReadersReportWhatTheyCannotRead)
{
    // The last two cases succeed but still return a warning text; when a column has no name, the
    // warning uses the column's number instead.
    const std::vector<ReaderCase> cases = {
        {{{"a", "", "", "", {1}, {}}, {"b", "", "", "", {1}, {}}, {"c", "", "", "", {1}, {}}}, 3, 15, false, false,
         "Need at least 3 data columns"},
        {{{"a", "", "G", "", {1}, {}}}, 0, 7, false, false, "Column 1 must be angles"},
        {{{"m", "MAG", "", "", {1}, {}}, {"p", "PHS", "G", "", {1}, {}}}, 0, 15, true, false,
         "Column 2 angle values required, units incompatible"},
        {{{"re", "", "", "", {1}, {}}, {"im", "", "", "", {2}, {}}}, 0, 15, true, true,
         "Complex column 're' does not have a complex type specified, real/imaginary will be used."},
        {{{"", "", "", "", {1}, {}}, {"", "", "", "", {2}, {}}}, 0, 15, true, true,
         "Complex column 1' does not have a complex type specified, real/imaginary will be used."},
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(k);
        // A fresh element for each case keeps columns from building up across cases.
        standin::TabElement table;
        for (const auto& c : cases[k].columns) table.AddColumn(c);
        std::string error;
        bool ok = false;
        if (cases[k].complexRead) {
            std::vector<qvn::complex> values;
            // The fourth argument is the impedance used in power conversions; it is 1.0 wherever
            // no power is involved.
            ok = qvn::ReadComplexColumns(&table, cases[k].column, cases[k].paramCode, 1.0, values, error, nullptr, 0);
        } else {
            std::vector<double> values;
            ok = qvn::ReadRealColumn(&table, cases[k].column, cases[k].paramCode, 1.0, values, error);
        }
        EXPECT_EQ(ok, cases[k].ok);
        EXPECT_EQ(error, cases[k].error);
    }
}

#ifndef _WIN32  // native only: observes the project's Win32 layer
// The readers' texts grow on the plain C heap: one longer than the inline 1024 characters is
// whole although the debug heap refuses its next block.
TEST_F(TableTest, AReaderTextLongerThanItsBufferComesWholeFromThePlainHeap)
{
    // At 1100 characters, the column name pushes the warning past the readers' 1024-character
    // inline buffer.
    const std::string name(1100, 'n');
    standin::TabElement table;
    table.AddColumn({name, "", "", "", {1}, {}});
    table.AddColumn({"im", "", "", "", {2}, {}});
    std::vector<qvn::complex> values;
    std::string error;
    qvnw::FailDebugHeapAfter(0);
    const bool ok = qvn::ReadComplexColumns(&table, 0, 15, 1.0, values, error, nullptr, 0);
    // The debug heap is reset right after the call, before any expectation runs.
    qvnw::FailDebugHeapAfter(-1);
    EXPECT_TRUE(ok);
    std::string expected = "Complex column '";
    expected += name;
    expected += "' does not have a complex type specified, real/imaginary will be used.";
    EXPECT_EQ(error, expected);
}
#endif

TEST_F(TableTest, PowerFromAVoltageColumnUsesTheImpedance)
{
    standin::TabElement table;
    table.AddColumn({"v", "", "dBW", "V", {20.0}, {}});
    std::vector<double> values;
    std::string error;
    ASSERT_TRUE(qvn::ReadRealColumn(&table, 0, 11, 50.0, values, error)) << error;
    // A 20 dBW reading over 50 Ω gives 10^((20 - 10·log10 50) / 10) = 100 / 50 = 2.
    EXPECT_DOUBLE_EQ(values[0], std::pow(10.0, (20.0 - 10.0 * std::log10(50.0)) / 10.0));
}

// The block lists read from the items of the stand-in element's collection.
class BlockManagerTest : public ::testing::Test {
protected:
    // The blocks store item addresses as integers, so pointers are converted the same way for
    // comparison.
    static uintptr_t Address(IUnknown* object) { return reinterpret_cast<uintptr_t>(object); }
    static uintptr_t Address(standin::TabItem& item) { return Address(static_cast<IUnknown*>(&item)); }
    // The source is the element's IUnknown reached through IKTabularData, the same pointer that
    // Source() returns.
    static IUnknown* Src(standin::TabElement& element) { return static_cast<IKTabularData*>(&element); }
    standin::TabElement m_Element;
};

TEST_F(BlockManagerTest, ValuesComeFromEveryItemThatAnswersTheProperty)
{
    // Only items that both have the property and hand it out become blocks, so two of the four
    // items are kept.
    m_Element.AddItem().SetValue("L", 1.5e-9);
    m_Element.AddItem().SetValue("W", 2.0);             // no "L": skipped
    m_Element.AddItem().SetValue("L", 3.0).FailGet(true);  // not handed out: skipped
    m_Element.AddItem().SetValue("L", 1.0 / 3.0);
    {
        qvn::KTabDataBlockManager blocks;
        blocks.LoadValues(Src(m_Element), "L", 7.0);
        EXPECT_EQ(blocks.PropertyName(), "L");
        const auto& b = blocks.Blocks();
        ASSERT_EQ(b.size(), 2u);
        EXPECT_EQ(b[0].value, 1.5e-9);
        // Texts are written with 15 significant digits, so a third prints as 0.333333333333333.
        EXPECT_EQ(b[0].text, "1.5e-09");
        EXPECT_EQ(b[0].item, Address(m_Element.Item(0)));
        EXPECT_EQ(b[1].value, 1.0 / 3.0);
        EXPECT_EQ(b[1].text, "0.333333333333333");
        EXPECT_EQ(b[1].item, Address(m_Element.Item(3)));
        // The manager holds one reference on the source while it lives and drops it when it goes
        // out of scope.
        EXPECT_EQ(m_Element.RefCount(), 1);  // the source is held
        // Items are only borrowed, so their reference counts stay at zero.
        for (size_t k = 0; k < 4; ++k) EXPECT_EQ(m_Element.Item(k).RefCount(), 0) << k;  // borrowed
    }
    EXPECT_EQ(m_Element.RefCount(), 0);
}

TEST_F(BlockManagerTest, TextsComeFromTheItemsANullTextIsEmpty)
{
    m_Element.AddItem().SetText("NAME", "Q1");
    // A null text gives an empty string, while an item without the property is skipped entirely.
    m_Element.AddItem().SetNullText("NAME");
    m_Element.AddItem();
    qvn::KTabDataBlockManager blocks;
    blocks.LoadTexts(Src(m_Element), "NAME", "none");
    const auto& b = blocks.Blocks();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].text, "Q1");
    // Blocks loaded as texts carry a value of 0.0.
    EXPECT_EQ(b[0].value, 0.0);
    EXPECT_EQ(b[1].text, "");
    EXPECT_EQ(b[1].item, Address(m_Element.Item(1)));
}

TEST_F(BlockManagerTest, WithoutAPropertyNameEveryItemHasTheDefault)
{
    m_Element.AddItem().SetValue("L", 1.0);
    m_Element.AddItem();
    qvn::KTabDataBlockManager blocks;
    // With an empty property name, every item gets the default value and its text, and no item is
    // read.
    blocks.LoadValues(Src(m_Element), "", 0.25);
    ASSERT_EQ(blocks.Blocks().size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(blocks.Blocks()[k].value, 0.25);
        EXPECT_EQ(blocks.Blocks()[k].text, "0.25");
        EXPECT_EQ(blocks.Blocks()[k].item, Address(m_Element.Item(k)));
        EXPECT_EQ(m_Element.Item(k).Reads(), 0);
    }
}

TEST_F(BlockManagerTest, NoBlockGivesOneDefaultBlockOfTheSource)
{
    // The cases are: the element offers no items, the item count fails, or no item has the
    // property.
    struct Case {
        bool offerItems;
        bool failCount;
        bool item;
    };
    for (const Case c : {Case{false, false, true}, Case{true, true, true}, Case{true, false, false}}) {
        standin::TabElement element;
        if (c.item) element.AddItem().SetValue("W", 1.0);
        element.OfferItems(c.offerItems);
        if (c.failCount) element.Fail(standin::TableFailure::ItemCount);
        qvn::KTabDataBlockManager blocks;
        blocks.LoadTexts(Src(element), "L", "dflt");
        ASSERT_EQ(blocks.Blocks().size(), 1u);
        EXPECT_EQ(blocks.Blocks()[0].text, "dflt");
        // The single default block points at the source itself.
        EXPECT_EQ(blocks.Blocks()[0].item, Address(Src(element)));
        // Loading with no source gives a default block whose item is 0, and it releases the
        // earlier source.
        blocks.LoadValues(nullptr, "L", 2.0);  // without a source
        ASSERT_EQ(blocks.Blocks().size(), 1u);
        EXPECT_EQ(blocks.Blocks()[0].value, 2.0);
        EXPECT_EQ(blocks.Blocks()[0].item, 0u);
        EXPECT_EQ(element.RefCount(), 0);
    }
}

TEST_F(BlockManagerTest, ANewSourceReplacesTheOldOneHeldOnce)
{
    standin::TabElement other;
    m_Element.AddItem().SetValue("L", 1.0);
    qvn::KTabDataBlockManager blocks;
    blocks.LoadValues(Src(m_Element), "L", 0.0);
    // Loading twice from the same source still holds only one reference.
    blocks.LoadTexts(Src(m_Element), "L", "");
    EXPECT_EQ(m_Element.RefCount(), 1);
    // A different source releases the old one and takes a single reference on the new one.
    blocks.LoadValues(Src(other), "L", 4.0);
    EXPECT_EQ(m_Element.RefCount(), 0);
    EXPECT_EQ(other.RefCount(), 1);
    EXPECT_EQ(blocks.Source(), Src(other));
    ASSERT_EQ(blocks.Blocks().size(), 1u);
    EXPECT_EQ(blocks.Blocks()[0].value, 4.0);
}

}  // namespace
