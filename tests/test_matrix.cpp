// One-based matrices, vectors and three-dimensional arrays: their storage, the host's view
// of it through the row tables, and failed checks as the host receives them.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/matrix.h"
#include "standin.h"

namespace {

using qvn::complex;
using qvn::KCmplxMtxData;
using qvn::KRealMtxData;

// One expected failed check: the expression text, the source path, the reported line and the kind
// string, compared field by field with what the host recorded.
struct Site {
    std::string expression;
    std::string file;
    int line;
    std::string kind;
};

const std::string kHeader = "..\\usercode\\cmat_com";
const std::string kSource = "..\\Math\\cmat_com";
// Expression text that an out-of-range matrix index reports; each call operator reports it from
// its own line.
const std::string kIndex = "r>0 && r<=rCount && c>0 && c<=cCount";

class MatrixTest : public ::testing::Test {
protected:
    // Compares the host's failed checks with the expected ones in order and requires each to carry
    // a kind. The size is asserted first so the loop never indexes past either vector.
    void ExpectReports(const std::vector<Site>& expected)
    {
        const auto& got = m_Host.Asserts();
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, expected[i].expression) << i;
            EXPECT_EQ(got[i].file, expected[i].file) << i;
            EXPECT_EQ(got[i].line, expected[i].line) << i;
            EXPECT_TRUE(got[i].hasKind) << i;
            EXPECT_EQ(got[i].kind, expected[i].kind) << i;
        }
        // Clearing lets one test call this several times and then check that later steps report
        // nothing.
        m_Host.ClearRecords();
    }

    // Records every failed check raised during the test; each test gets a fresh one from the
    // fixture.
    standin::Host m_Host;
};

// Writes complex(r, c) at each one-based position, so every value names its place: (2, 3) holds
// 2+3i.
void Number(KCmplxMtxData& m)
{
    for (int r = 1; r <= m.GetNumbRows(); ++r)
        for (int c = 1; c <= m.GetNumbCols(); ++c) m(r, c) = complex(r, c);
}

TEST_F(MatrixTest, RowTableAddressesOneBlockFromOne)
{
    // The row table is one-based: rows[r] points one element before row r, so element (r, c) is
    // block[(r-1)*cols + c]. For 2 x 3, (2, 1) is 3+1 = 4 and (2, 3) is 6, and block[0] is an
    // unused slot.
    KCmplxMtxData m(2, 3, true);
    complex** rows = nullptr;
    int nr = 0, nc = 0;
    m.GetData(&rows, &nr, &nc);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(nr, 2);
    EXPECT_EQ(nc, 3);
    complex* block = rows[0];
    EXPECT_EQ(rows[1], block);      // row 1 indexed from 1 starts after element 0
    EXPECT_EQ(rows[2], block + 3);
    EXPECT_EQ(&m(2, 1), block + 4);  // element (2, 1) is block element 4
    EXPECT_EQ(&m(2, 3), block + 6);
    // All seven slots, the unused slot 0 among them, start at zero.
    for (int i = 0; i <= 6; ++i) EXPECT_EQ((block[i] == complex(0.0, 0.0)), 1) << i;
    EXPECT_TRUE(m_Host.Asserts().empty());
}

TEST_F(MatrixTest, EmptyMatrixHasNoStorage)
{
    // Zero rows allocate nothing: GetData overwrites the non-null table with null, Fill does
    // nothing, and the column count is still kept.
    KCmplxMtxData m(0, 5, true);
    complex dummy;
    complex* fake[1] = {&dummy};
    complex** rows = fake;
    m.GetData(&rows);  // null count pointers: only the table
    EXPECT_EQ(rows, nullptr);
    m.Fill(complex(1.0, 1.0));
    EXPECT_EQ(m.GetNumbRows(), 0);
    EXPECT_EQ(m.GetNumbCols(), 5);
}

TEST_F(MatrixTest, ResizeKeepsStorageOnlyForTheSameSize)
{
    KCmplxMtxData m(2, 3, true);
    Number(m);
    complex** before = nullptr;
    m.GetData(&before);
    // Resizing to the current size keeps the table and the values. Each other size below gives
    // zeroed storage; Number refills it every round, so the zero check shows no values carried
    // across.
    m.Resize(2, 3);
    complex** after = nullptr;
    m.GetData(&after);
    EXPECT_EQ(after, before);
    EXPECT_EQ((m(2, 3) == complex(2.0, 3.0)), 1);

    struct Size {
        int rows, cols;
    };
    for (Size s : {Size{2, 4}, Size{3, 3}, Size{1, 1}}) {
        m.Resize(s.rows, s.cols);
        EXPECT_EQ(m.GetNumbRows(), s.rows);
        EXPECT_EQ(m.GetNumbCols(), s.cols);
        for (int r = 1; r <= s.rows; ++r)
            for (int c = 1; c <= s.cols; ++c) EXPECT_EQ((m(r, c) == complex(0.0, 0.0)), 1) << r << "," << c;
        Number(m);
    }
    // Zero rows and columns release the storage.
    m.Resize(0, 0);
    m.GetData(&after);
    EXPECT_EQ(after, nullptr);
    EXPECT_TRUE(m_Host.Asserts().empty());
}

TEST_F(MatrixTest, AttachedStorageBelongsToTheCaller)
{
    // block[0] is the unused slot; row 1 starts after block[0] and row 2 after block[2], following
    // the one-based layout.
    complex block[5] = {{9, 9}, {1, 1}, {1, 2}, {2, 1}, {2, 2}};
    complex* table[3] = {block, block, block + 2};
    {
        KCmplxMtxData m(2, 2, true);
        // The matrix now reads and writes through the caller's table: (2, 1) is block[3] and (1,
        // 2) is block[2].
        m.Attach(table, 2, 2);
        EXPECT_EQ((m(2, 1) == complex(2.0, 1.0)), 1);
        m(1, 2) = complex(5.0, 5.0);
        m.Resize(2, 2);  // attached: always new storage of its own
        complex** rows = nullptr;
        m.GetData(&rows);
        // The new storage is zeroed, so the earlier write to (1, 2) is not seen here.
        EXPECT_NE(rows, table);
        EXPECT_EQ((m(1, 2) == complex(0.0, 0.0)), 1);
        // Attached again so that the destructor runs with caller storage in place.
        m.Attach(table, 2, 2);
    }
    // Destroyed while attached: the caller's table and elements are intact.
    EXPECT_EQ(table[0], block);
    EXPECT_EQ(table[2], block + 2);
    EXPECT_EQ((block[2] == complex(5.0, 5.0)), 1);
    EXPECT_EQ((block[0] == complex(9.0, 9.0)), 1);

    complex* wrapTable[3] = {block, block, block + 2};
    // Wrapping with false reads block directly: (2, 2) is block[4].
    KCmplxMtxData wrapped(wrapTable, 2, 2, false);
    EXPECT_EQ((wrapped(2, 2) == complex(2.0, 2.0)), 1);
}

TEST_F(MatrixTest, AssignmentAndCopyBetweenEqualSizes)
{
    KCmplxMtxData a(2, 3, true), b(2, 3, true);
    Number(a);
    complex** before = nullptr;
    b.GetData(&before);
    // Equal sizes: assignment returns the target and copies into its existing table.
    // Self-assignment below records no failed check.
    EXPECT_EQ(&(b = a), &b);
    complex** after = nullptr;
    b.GetData(&after);
    EXPECT_EQ(after, before);
    EXPECT_EQ((b(2, 3) == complex(2.0, 3.0)), 1);
    b = b;

    // The copy has its own table, so a later write to a does not reach it; copying an empty matrix
    // gives zero rows.
    KCmplxMtxData c(a);
    complex** rowsA = nullptr;
    complex** rowsC = nullptr;
    a.GetData(&rowsA);
    c.GetData(&rowsC);
    EXPECT_NE(rowsC, rowsA);
    a(1, 1) = complex(7.0, 7.0);
    EXPECT_EQ((c(1, 1) == complex(1.0, 1.0)), 1);
    EXPECT_EQ((c(2, 2) == complex(2.0, 2.0)), 1);
    KCmplxMtxData empty(0, 0, true);
    KCmplxMtxData emptyCopy(empty);
    EXPECT_EQ(emptyCopy.GetNumbRows(), 0);
    EXPECT_TRUE(m_Host.Asserts().empty());
}

TEST_F(MatrixTest, AssignmentBetweenDifferentSizesCopiesOnlyTheCommonPart)
{
    KCmplxMtxData small(2, 2, true), wide(3, 4, true);
    Number(wide);
    // Unequal sizes report the row and column checks, yet the assignment still copies the overlap,
    // here rows 1-2 and columns 1-2, and keeps the target's own size.
    small = wide;
    ExpectReports({{"rCount==other.rCount", kSource, 177, "PF"}, {"cCount==other.cCount", kSource, 178, "PF"}});
    EXPECT_EQ((small(2, 2) == complex(2.0, 2.0)), 1);
    EXPECT_EQ(small.GetNumbRows(), 2);

    KCmplxMtxData big(4, 3, true);
    // Copying 2 x 2 into 4 x 3 fills the top-left corner only; (3, 3) keeps its zero.
    big = small;
    ExpectReports({{"rCount==other.rCount", kSource, 177, "PF"}, {"cCount==other.cCount", kSource, 178, "PF"}});
    EXPECT_EQ((big(2, 2) == complex(2.0, 2.0)), 1);
    EXPECT_EQ((big(3, 3) == complex(0.0, 0.0)), 1);
    EXPECT_TRUE(m_Host.Asserts().empty());

    KCmplxMtxData none(0, 0, true);
    // An empty operand on either side still reports both size checks, two per assignment, four in
    // all.
    none = wide;
    big = none;
    EXPECT_EQ(m_Host.Asserts().size(), 4u);
}

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST_F(MatrixTest, FailedIndexCheckIsReportedAndStaysInsideTheStorage)
{
    KCmplxMtxData m(2, 3, true);
    Number(m);
    struct Index {
        int r, c;
    };
    // Every access reaches an element of this matrix; the sanitizer build would see any other.
    for (Index i : {Index{0, 1}, Index{3, 1}, Index{1, 4}, Index{-5, 2}, Index{1, 0}, Index{INT32_MAX, INT32_MIN}}) {
        // Each out-of-range index reports the index check once, yet the returned reference lies
        // between (1, 1) and (2, 3), even for the extreme int values.
        complex& e = m(i.r, i.c);
        complex** rows = nullptr;
        m.GetData(&rows);
        EXPECT_GE(&e, &rows[1][1]) << i.r << "," << i.c;
        EXPECT_LE(&e, &rows[2][3]) << i.r << "," << i.c;
        ExpectReports({{kIndex, kHeader, 33, "PF"}});
    }
    const KCmplxMtxData& constant = m;
    // The const operator reports from its own line and also through the debug channel with the
    // expression in parentheses; for (9, 9) it gives the value of (2, 3), 2+3i.
    EXPECT_EQ((constant(9, 9) == complex(2.0, 3.0)), 1);
    auto debug = qvnw::DebugReports();
    ASSERT_EQ(debug.size(), 1u);
    EXPECT_EQ(debug[0].text, L"(" + std::wstring(kIndex.begin(), kIndex.end()) + L")");
    EXPECT_EQ(debug[0].line, 37);
    ExpectReports({{kIndex, kHeader, 37, "PF"}});

    // Without storage there is nothing to reach: a zeroed element that belongs to no matrix.
    KCmplxMtxData empty(0, 0, true);
    // Two accesses, two reports; the written value does not reach the read.
    empty(1, 1) = complex(4.0, 4.0);
    EXPECT_EQ((empty(1, 1) == complex(0.0, 0.0)), 1);
    ExpectReports({{kIndex, kHeader, 33, "PF"}, {kIndex, kHeader, 33, "PF"}});
}
#endif

// A = ((1, i), (0, 1)) and B = ((1, 0), (i, 1)); A B = ((0, i), (i, 1)).
void SetTriangles(KCmplxMtxData& a, KCmplxMtxData& b)
{
    // Cleared first so that the operands can be refilled after a product has overwritten one of
    // them.
    a.Fill(complex());
    b.Fill(complex());
    a(1, 1) = complex(1.0, 0.0);
    a(1, 2) = complex(0.0, 1.0);
    a(2, 2) = complex(1.0, 0.0);
    b(1, 1) = complex(1.0, 0.0);
    b(2, 1) = complex(0.0, 1.0);
    b(2, 2) = complex(1.0, 0.0);
}

TEST_F(MatrixTest, Product)
{
    KCmplxMtxData a(2, 2, true), b(2, 2, true), x(2, 2, true);
    SetTriangles(a, b);
    // Worked: (1, 1) = 1·1 + i·i = 0, (1, 2) = 1·0 + i·1 = i, (2, 1) = 0·1 + 1·i = i, (2, 2) = 0·0
    // + 1·1 = 1.
    qvn::MultiplyCmplxMtx(a, b, x);
    EXPECT_EQ((x(1, 1) == complex(0.0, 0.0)), 1);
    EXPECT_EQ((x(1, 2) == complex(0.0, 1.0)), 1);
    EXPECT_EQ((x(2, 1) == complex(0.0, 1.0)), 1);
    EXPECT_EQ((x(2, 2) == complex(1.0, 0.0)), 1);

    // A 2 x 3 times a 3 x 1: each entry is the sum over the inner index.
    KCmplxMtxData p(2, 3, true), q(3, 1, true), pq(2, 1, true);
    Number(p);
    for (int k = 1; k <= 3; ++k) q(k, 1) = complex(k, -1.0);
    qvn::MultiplyCmplxMtx(p, q, pq);
    for (int i = 1; i <= 2; ++i) {
        complex sum;
        // For i = 1: (1+i)(1-i) + (1+2i)(2-i) + (1+3i)(3-i) = 2 + (4+3i) + (6+8i) = 12+11i.
        for (int k = 1; k <= 3; ++k) sum += complex(i, k) * complex(k, -1.0);
        EXPECT_EQ((pq(i, 1) == sum), 1) << i;
    }
    EXPECT_TRUE(m_Host.Asserts().empty());
}

TEST_F(MatrixTest, ProductOfMismatchedSizesIsReportedAndStaysInside)
{
    KCmplxMtxData a(3, 2, true), b(4, 5, true), x(1, 1, true);
    Number(a);
    Number(b);
    // A 3 x 2 times a 4 x 5 into a 1 x 1 reports all three size checks. The single result entry
    // still sums over k = 1, 2: a(1,1)b(1,1) + a(1,2)b(2,1).
    qvn::MultiplyCmplxMtx(a, b, x);
    ExpectReports({{"A.GetNumbCols() == B.GetNumbRows()", kSource, 239, "PF"},
                   {"result.GetNumbRows() == A.GetNumbRows()", kSource, 240, "PF"},
                   {"result.GetNumbCols() == B.GetNumbCols()", kSource, 241, "PF"}});
    EXPECT_EQ((x(1, 1) == complex(1.0, 1.0) * complex(1.0, 1.0) + complex(1.0, 2.0) * complex(2.0, 1.0)), 1);
    KCmplxMtxData big(5, 6, true), none(0, 0, true);
    // With an empty B, nothing is summed and big(1, 1) stays zero.
    qvn::MultiplyCmplxMtx(a, none, big);
    EXPECT_EQ((big(1, 1) == complex(0.0, 0.0)), 1);
}

TEST_F(MatrixTest, RealMatrix)
{
    KRealMtxData m(3, 2, true);
    double** rows = nullptr;
    m.GetData(&rows);
    // Same layout for reals: in 3 x 2, row 3 starts at rows[0] + (3-1)*2 = +4.
    EXPECT_EQ(rows[3], rows[0] + 4);
    m.Fill(1.5);
    EXPECT_EQ(m(3, 2), 1.5);
    m(2, 1) = -4.0;
    KRealMtxData n(3, 2, true);
    n = m;
    EXPECT_EQ(n(2, 1), -4.0);
    EXPECT_EQ(n(3, 2), 1.5);
    double** before = nullptr;
    n.GetData(&before);
    double** kept = nullptr;
    // A same-size resize keeps the table and the values.
    n.Resize(3, 2);
    n.GetData(&kept);
    EXPECT_EQ(kept, before);
    EXPECT_EQ(n(2, 1), -4.0);
    EXPECT_TRUE(m_Host.Asserts().empty());

    KRealMtxData other(2, 5, true);
    other.Fill(0.0);
    // A 3 x 2 into a 2 x 5 copies the 2 x 2 overlap: (2, 1) becomes -4 while (2, 3) stays 0.
    other = m;
    ExpectReports({{"rCount==other.rCount", kSource, 348, "PF"}, {"cCount==other.cCount", kSource, 349, "PF"}});
    EXPECT_EQ(other(2, 1), -4.0);
    EXPECT_EQ(other(2, 3), 0.0);
    // Row 4 reports the index check from the real operator's line and lands on (3, 1), the last
    // row's element.
    EXPECT_EQ(&m(4, 1), &rows[3][1]);
    ExpectReports({{kIndex, kHeader, 67, "PF"}});
}

TEST_F(MatrixTest, RealVector)
{
    qvn::KRealVecData v(4, true), w(4, true), shorter(2, true);
    double* data = nullptr;
    int n = 0;
    // Vectors are one-based too: data[1..4] are the elements, so data[3] is element 3.
    v.GetData(&data, &n);
    EXPECT_EQ(n, 4);
    v.Fill(2.0);
    data[3] = 7.0;
    w = v;
    double* wd = nullptr;
    w.GetData(&wd);
    EXPECT_EQ(wd[3], 7.0);
    EXPECT_EQ(wd[4], 2.0);
    w.Resize(4);
    double* kept = nullptr;
    w.GetData(&kept);
    EXPECT_EQ(kept, wd);
    EXPECT_TRUE(m_Host.Asserts().empty());

    // Four into two reports only the count check and copies two elements.
    shorter = v;
    ExpectReports({{"rCount==other.rCount", kSource, 434, "PF"}});
    double* sd = nullptr;
    shorter.GetData(&sd);
    EXPECT_EQ(sd[2], 2.0);

    double mine[3] = {0.0, 1.0, 2.0};
    {
        qvn::KRealVecData attached(1, true);
        // Attaching with count 2 makes Fill write mine[1] and mine[2] and leave mine[0]; the
        // destructor leaves the array as it is.
        attached.Attach(mine, 2);
        attached.Fill(8.0);
    }
    EXPECT_EQ(mine[0], 0.0);
    EXPECT_EQ(mine[2], 8.0);
    qvn::KRealVecData none(0, true);
    double* nd = mine;
    none.GetData(&nd);
    EXPECT_EQ(nd, nullptr);
}

// Checks that data[x][y] starts one element before its k-run in one block: block + (x-1)·nj·nk +
// (y-1)·nk. For 2 x 3 x 4, data[2][3] is block+20, so [2][3][4] is block+24.
template <class A, class T>
void Check3DLayout(A& a, int ni, int nj, int nk)
{
    T*** data = nullptr;
    int i = 0, j = 0, k = 0;
    a.GetData(&data, &i, &j, &k);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(i, ni);
    EXPECT_EQ(j, nj);
    EXPECT_EQ(k, nk);
    T* block = data[0][0];
    for (int x = 1; x <= ni; ++x)
        for (int y = 1; y <= nj; ++y)
            EXPECT_EQ(data[x][y], block + (x - 1) * nj * nk + (y - 1) * nk) << x << "," << y;
}

TEST_F(MatrixTest, ThreeDimensionalArrays)
{
    qvn::KCmplx3DData c(2, 3, 4, true);
    Check3DLayout<qvn::KCmplx3DData, complex>(c, 2, 3, 4);
    complex*** cd = nullptr;
    c.GetData(&cd);
    EXPECT_EQ((cd[2][3][4] == complex(0.0, 0.0)), 1);
    c.Fill(complex(1.0, -1.0));
    cd[1][2][3] = complex(5.0, 0.0);
    qvn::KCmplx3DData c2(2, 3, 4, true);
    // Equal sizes copy all values; a same-size resize keeps the storage.
    c2 = c;
    complex*** c2d = nullptr;
    c2.GetData(&c2d);
    EXPECT_EQ((c2d[1][2][3] == complex(5.0, 0.0)), 1);
    EXPECT_EQ((c2d[2][3][4] == complex(1.0, -1.0)), 1);
    c2.Resize(2, 3, 4);
    complex*** kept = nullptr;
    c2.GetData(&kept);
    EXPECT_EQ(kept, c2d);
    EXPECT_TRUE(m_Host.Asserts().empty());

    qvn::KReal3DData r(3, 1, 2, true);
    Check3DLayout<qvn::KReal3DData, double>(r, 3, 1, 2);
    r.Fill(0.5);
    qvn::KReal3DData other(1, 2, 3, true);
    other.Fill(0.0);
    // A 3 x 1 x 2 into a 1 x 2 x 3 reports all three count checks and copies the 1 x 1 x 2
    // overlap; (1, 2, 1) lies outside it and stays 0.
    other = r;
    ExpectReports({{"iCount==other.iCount", kSource, 565, "PF"},
                   {"jCount==other.jCount", kSource, 566, "PF"},
                   {"kCount==other.kCount", kSource, 567, "PF"}});
    double*** od = nullptr;
    other.GetData(&od);
    EXPECT_EQ(od[1][1][2], 0.5);
    EXPECT_EQ(od[1][2][1], 0.0);

    qvn::KCmplx3DData c3(1, 1, 1, true);
    // Complex arrays report the same three checks from their own lines.
    c3 = c;
    ExpectReports({{"iCount==other.iCount", kSource, 702, "PF"},
                   {"jCount==other.jCount", kSource, 703, "PF"},
                   {"kCount==other.kCount", kSource, 704, "PF"}});
    r.Resize(2, 2, 2);
    Check3DLayout<qvn::KReal3DData, double>(r, 2, 2, 2);
    // Zero in any one count releases the storage.
    r.Resize(0, 2, 2);
    double*** none = nullptr;
    r.GetData(&none);
    EXPECT_EQ(none, nullptr);
    r.Attach(od, 1, 2, 3);  // other keeps its own storage
    double*** seen = nullptr;
    int si = 0, sj = 0, sk = 0;
    r.GetData(&seen, &si, &sj, &sk);
    EXPECT_EQ(seen, od);
    // The counts 1, 2, 3 packed as digits.
    EXPECT_EQ(si * 100 + sj * 10 + sk, 123);
    r.Fill(0.25);
    EXPECT_EQ(od[1][2][3], 0.25);
}

// Caller storage on the heap, freed by the caller after the container has gone: the
// sanitizer build sees any free of it by the container.
TEST_F(MatrixTest, WrappedStorageStaysTheCallersEvenWhenTheContainerIsToldItOwnsIt)
{
    auto* block = new complex[5]{{9, 9}, {1, 1}, {1, 2}, {2, 1}, {2, 2}};
    auto** table = new complex*[3]{block, block, block + 2};
    { KCmplxMtxData m(table, 2, 2, true); m(2, 1) = complex(7.0, 7.0); }
    { KCmplxMtxData m(table, 2, 2, true); m.Resize(1, 1); }  // drops the table, frees nothing
    EXPECT_EQ(table[2], block + 2);
    EXPECT_EQ((block[3] == complex(7.0, 7.0)), 1);
    delete[] table;
    delete[] block;

    auto* reals = new double[5]{0, 1, 2, 3, 4};
    auto** realTable = new double*[3]{reals, reals, reals + 2};
    { KRealMtxData m(realTable, 2, 2, true); m(2, 2) = 6.0; }
    EXPECT_EQ(reals[4], 6.0);
    delete[] realTable;
    delete[] reals;

    auto* values = new double[3]{0, 1, 2};
    { qvn::KRealVecData v(values, 2, true); v.Fill(3.0); }
    EXPECT_EQ(values[2], 3.0);
    delete[] values;

    qvn::KReal3DData source(1, 2, 2, true);
    source.Fill(1.0);
    double*** sd = nullptr;
    source.GetData(&sd);
    { qvn::KReal3DData wrap(sd, 1, 2, 2, true); wrap.Fill(2.0); }
    EXPECT_EQ(sd[1][2][2], 2.0);  // source still owns and frees it
}

TEST_F(MatrixTest, AttachingItsOwnStorageKeepsIt)
{
    KCmplxMtxData m(2, 2, true);
    Number(m);
    complex** own = nullptr;
    m.GetData(&own);
    // Attaching its own table with the same sizes keeps storage and values.
    m.Attach(own, 2, 2);
    EXPECT_EQ((m(2, 1) == complex(2.0, 1.0)), 1);
    // Different sizes throw invalid_argument and leave the counts as they were.
    EXPECT_THROW(m.Attach(own, 3, 3), std::invalid_argument);
    EXPECT_EQ(m.GetNumbRows(), 2);
    m.Resize(2, 2);  // still its own: kept
    complex** after = nullptr;
    m.GetData(&after);
    EXPECT_EQ(after, own);
    EXPECT_EQ((m(1, 2) == complex(1.0, 2.0)), 1);

    KRealMtxData r(1, 2, true);
    r.Fill(4.0);
    double** rOwn = nullptr;
    r.GetData(&rOwn);
    r.Attach(rOwn, 1, 2);
    EXPECT_EQ(r(1, 2), 4.0);

    qvn::KRealVecData v(3, true);
    v.Fill(5.0);
    double* vOwn = nullptr;
    v.GetData(&vOwn);
    v.Attach(vOwn, 3);
    // The same holds for vectors and three-dimensional arrays: a mismatched count throws, and the
    // values stay.
    EXPECT_THROW(v.Attach(vOwn, 4), std::invalid_argument);
    EXPECT_EQ(vOwn[3], 5.0);

    qvn::KCmplx3DData c(1, 1, 2, true);
    c.Fill(complex(0.0, 3.0));
    complex*** cOwn = nullptr;
    c.GetData(&cOwn);
    c.Attach(cOwn, 1, 1, 2);
    EXPECT_THROW(c.Attach(cOwn, 2, 1, 2), std::invalid_argument);
    EXPECT_EQ((cOwn[1][1][2] == complex(0.0, 3.0)), 1);
    EXPECT_TRUE(m_Host.Asserts().empty());
}

TEST_F(MatrixTest, ProductIntoAnOperandGoesThroughATemporary)
{
    const auto fill = SetTriangles;
    // Elements in row order: i = 0..3 maps to (1,1), (1,2), (2,1), (2,2).
    auto expect = [](const KCmplxMtxData& x, const complex (&want)[4], const char* what) {
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ((x(i / 2 + 1, i % 2 + 1) == want[i]), 1) << what << " element " << i;
    };
    const complex ab[4] = {{0, 0}, {0, 1}, {0, 1}, {1, 0}};
    // A·A = ((1, 2i), (0, 1)): (1, 2) = 1·i + i·1 = 2i.
    const complex aa[4] = {{1, 0}, {0, 2}, {0, 0}, {1, 0}};
    KCmplxMtxData a(2, 2, true), b(2, 2, true);
    fill(a, b);
    // Each result equals the product of the unmodified operands, even when the result is one of
    // them.
    qvn::MultiplyCmplxMtx(a, b, a);
    expect(a, ab, "into A");
    fill(a, b);
    qvn::MultiplyCmplxMtx(a, b, b);
    expect(b, ab, "into B");
    fill(a, b);
    qvn::MultiplyCmplxMtx(a, a, a);
    expect(a, aa, "square in place");
    // A second matrix over the same table is the same operand.
    fill(a, b);
    complex** table = nullptr;
    a.GetData(&table);
    // A view over A's table without ownership; writing the product into it changes A.
    KCmplxMtxData alias(table, 2, 2, false);
    qvn::MultiplyCmplxMtx(a, b, alias);
    expect(a, ab, "into a view of A");
    EXPECT_TRUE(m_Host.Asserts().empty());
}

TEST_F(MatrixTest, NegativeSizesAreRefused)
{
    // Negative counts throw invalid_argument from constructors and Resize; a refused Resize leaves
    // the size unchanged.
    EXPECT_THROW(KCmplxMtxData(-1, -2, true), std::invalid_argument);
    KCmplxMtxData m(1, 1, true);
    EXPECT_THROW(m.Resize(2, -3), std::invalid_argument);
    EXPECT_EQ(m.GetNumbRows(), 1);
    EXPECT_THROW(qvn::KReal3DData(1, -1, 1, true), std::invalid_argument);
    EXPECT_THROW(qvn::KRealVecData(-4, true), std::invalid_argument);
}

}  // namespace
