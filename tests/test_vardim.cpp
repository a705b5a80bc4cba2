// Dimensioned values: a scalar inside the object, a vector along the first sweep or a table
// over both, and what an index outside them does.
#include <gtest/gtest.h>

#include <string>

#include "foundation/complex.h"
#include "framework/vardim.h"
#include "standin.h"

namespace {

using qvn::KRealParameter;

class VarDimTest : public ::testing::Test {
protected:
    bool Reported(const std::string& text, int line)
    {
        for (const auto& a : m_Host.Asserts())
            if (a.text == text && a.line == line && a.file == "..\\math\\var_dim") return true;
        return false;
    }

    // Collects every assert raised while the dimensioned values run. Tests either require it to
    // stay empty or look up specific reports in it.
    standin::Host m_Host;
};

// Writes k into element k of the flat storage order, first index fastest.
void FillFlat(KRealParameter& v)
{
    // Element (i, j) gets i + j*n1, so in a 3x2 table element (2, 1) holds 2 + 1*3 = 5.
    for (int32_t j = 0; j < v.GetSize2(); ++j)
        for (int32_t i = 0; i < v.GetSize1(); ++i) v.At(i, j) = i + j * v.GetSize1();
}

TEST_F(VarDimTest, ShapeFollowsTheSizes)
{
    struct Case {
        int32_t n1, n2;
        int32_t dimensions;
        uint32_t size;
    };
    // Any zero size gives 0 dimensions and size 0, and 1x1 is a scalar of size 1. Several columns
    // with one row give a vector, but 1x3 still counts as two dimensions.
    const Case cases[] = {
        {1, 1, 0, 1}, {0, 5, 0, 0}, {5, 0, 0, 0}, {4, 1, 1, 4}, {3, 2, 2, 6}, {1, 3, 2, 3},
    };
    for (const Case& c : cases) {
        KRealParameter v(c.n1, c.n2);
        EXPECT_EQ(v.GetNumbDimensions(), c.dimensions) << c.n1 << "x" << c.n2;
        EXPECT_EQ(v.GetSize(), c.size) << c.n1 << "x" << c.n2;
        EXPECT_EQ(v.GetSize1(), c.n1);
        EXPECT_EQ(v.GetSize2(), c.n2);
    }
    EXPECT_TRUE(m_Host.Asserts().empty());
}

TEST_F(VarDimTest, ScalarAnswersAnyIndexPair)
{
    // A scalar ignores both indices, so (7, 3) reads the same element as (0, 0). SetScalar on an
    // empty 0x5 stores one value that every index returns.
    KRealParameter v(1, 1);
    EXPECT_EQ(v.At(0, 0), 0.0);
    v.At(0, 0) = 4.5;
    EXPECT_EQ(v.At(7, 3), 4.5);
    KRealParameter empty(0, 5);
    empty.SetScalar(2.0);
    EXPECT_EQ(empty.At(9, 9), 2.0);
    EXPECT_TRUE(m_Host.Asserts().empty());
}

TEST_F(VarDimTest, VectorAndTableAreStoredWithTheFirstIndexFastest)
{
    KRealParameter vec(4, 1);
    FillFlat(vec);
    EXPECT_EQ(vec.At(3, 9), 3.0);  // the second index is not used
    KRealParameter table(3, 2);
    FillFlat(table);
    // (2, 1) reads 2 + 1*3 = 5, and KSweepIndex(1, 1) reads 1 + 1*3 = 4.
    EXPECT_EQ(table.At(2, 1), 5.0);
    EXPECT_EQ(table.At(KSweepIndex(1, 1)), 4.0);
    EXPECT_TRUE(m_Host.Asserts().empty());
}

TEST_F(VarDimTest, IndexOutsideIsReportedAndTouchesNoElement)
{
    struct Case {
        int32_t n1, n2, v1, v2;
        const char* text;
        int line;
    };
    // A vector checks only the first index, against its total size. A table checks each index
    // against that dimension's size, and negative indices are caught by their own checks.
    const Case cases[] = {
        {4, 1, 4, 0, "(unsigned)v1<m_Size", 252}, {4, 1, -1, 0, "v1>=0", 243},
        {3, 2, 3, 0, "v1<dimSizes[0]", 257},       {3, 2, 0, 2, "v2<dimSizes[1]", 258},
        {3, 2, 0, -1, "v2>=0", 244},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_Host.ClearRecords();
        KRealParameter v(c.n1, c.n2);
        FillFlat(v);
        // The out-of-range write lands on no stored element, and the loop confirms that each
        // filled value is unchanged.
        v.At(c.v1, c.v2) = -1.0;
        EXPECT_TRUE(Reported(c.text, c.line));
        for (int32_t j = 0; j < c.n2; ++j)
            for (int32_t i = 0; i < c.n1; ++i) EXPECT_EQ(v.At(i, j), i + j * c.n1);
    }
    ASSERT_FALSE(m_Host.Asserts().empty());
    // Reports from indexing carry the kind "PF".
    EXPECT_EQ(m_Host.Asserts()[0].kind, "PF");
}

TEST_F(VarDimTest, ResizeKeepsElementsOnlyWhenTheSizesStay)
{
    KRealParameter v(3, 2);
    FillFlat(v);
    // Resizing to the same sizes keeps the elements. New sizes refill every element with the given
    // value, and a 3x1 shape becomes a vector.
    v.Resize(3, 2);
    EXPECT_EQ(v.At(2, 1), 5.0);
    v.Resize(2, 3, 7.0);
    for (int32_t j = 0; j < 3; ++j)
        for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(v.At(i, j), 7.0);
    v.Resize(3, 1, -2.0);
    EXPECT_EQ(v.GetNumbDimensions(), 1);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(v.At(i, 0), -2.0);
    const int32_t sizes[2] = {1, 1};
    v.Resize(sizes);
    EXPECT_EQ(v.GetNumbDimensions(), 0);
}

TEST_F(VarDimTest, NegativeSizeIsReportedAndCountsAsZero)
{
    // A negative size is reported and treated as zero, which gives no dimensions and no elements.
    KRealParameter v(-2, 3);
    EXPECT_TRUE(Reported("nSw1>=0", 173));
    EXPECT_EQ(v.GetNumbDimensions(), 0);
    EXPECT_EQ(v.GetSize(), 0u);
    v.Resize(2, -1);
    EXPECT_TRUE(Reported("nSw2>=0", 174));
    EXPECT_EQ(v.GetNumbDimensions(), 0);
}

TEST_F(VarDimTest, AssignmentTakesTheOthersShapeAndElements)
{
    KRealParameter table(3, 2);
    FillFlat(table);
    KRealParameter v(1, 1);
    // Assignment adopts the other's shape as well as its values. The copy holds its own storage,
    // so a later write to table leaves copy unchanged.
    v = table;
    EXPECT_EQ(v.GetSize1(), 3);
    EXPECT_EQ(v.GetSize2(), 2);
    for (int32_t j = 0; j < 2; ++j)
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(v.At(i, j), i + j * 3);
    KRealParameter copy(table);
    table.At(0, 0) = 99.0;
    EXPECT_EQ(copy.At(0, 0), 0.0);
    KRealParameter scalar(1, 1);
    scalar.At(0, 0) = 3.0;
    copy = scalar;
    EXPECT_EQ(copy.GetNumbDimensions(), 0);
    EXPECT_EQ(copy.At(5, 5), 3.0);
    EXPECT_TRUE(m_Host.Asserts().empty());
}

TEST_F(VarDimTest, CopyBetweenDifferentShapesIsReportedAndCopiesNothing)
{
    KRealParameter small(2, 1);
    FillFlat(small);
    KRealParameter big(5, 1);
    big.Resize(5, 1, 1.0);
    // CopyValues checks both the size of each dimension and the total size, reports each mismatch
    // with the kind "CF", and leaves every element of big unchanged.
    big.CopyValues(small);
    EXPECT_TRUE(Reported("dimSizes[i]==other.dimSizes[i]", 142));
    EXPECT_TRUE(Reported("m_Size == other.m_Size", 144));
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(big.At(i, 0), 1.0);
    EXPECT_EQ(m_Host.Asserts()[0].kind, "CF");
}

TEST_F(VarDimTest, ComplexElementsStartAtZero)
{
    // Complex elements start at zero, and a default complex implementation has no dimensions. A
    // string scalar returns its text for any index.
    qvn::KCmplxParameter c(2, 2);
    EXPECT_EQ(c.At(1, 1).real(), 0.0);
    EXPECT_EQ(c.At(1, 1).imag(), 0.0);
    qvn::KVarDimCmplxImp imp;
    EXPECT_EQ(imp.GetNumbDimensions(), 0);
    qvn::KStringParameter s(1, 1);
    s.At(0, 0) = "text";
    EXPECT_EQ(s.At(3, 0), "text");
}

}  // namespace
