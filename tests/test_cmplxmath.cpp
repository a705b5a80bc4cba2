// The host's complex-math object, seen from the stand-in host: a test library binds it from
// ele_fact.dll afresh at every load and hands it matrices through their row tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <string>
#include <vector>

#include "cmplxmath_object.h"
#include "mathlib/mathlib_api.h"
#include "standin.h"

namespace {

using qvn::complex;
using qvn::KCmplxMtxData;

const std::string kSource = "..\\Math\\cmat_com";

class CmplxMathTest : public ::testing::Test {
protected:
    void OfferObject(const char* exportName = "QVN_GetCmplxMathObj")
    {
        m_Host.AddEleFactExport(exportName, standin::CmplxMathObject::Export());
    }
    // Loads the math library through the host, looks up MathLibEntry and calls it to get the API
    // table. A failed ASSERT here ends only this helper, not the calling test.
    void LoadMathLib()
    {
        m_Module = m_Host.Load(QVN_MATHLIB_LIBRARY);
        ASSERT_NE(m_Module, nullptr);
        auto entry =
            reinterpret_cast<PFN_MathLibEntry>(reinterpret_cast<void*>(GetProcAddress(m_Module, "MathLibEntry")));
        ASSERT_NE(entry, nullptr);
        m_Api = entry();
    }
    // Unloads only while a module is still held. Tests that unload the library themselves reset
    // m_Module to null so it is not unloaded twice.
    void TearDown() override
    {
        if (m_Module) m_Host.Unload(m_Module);
    }

    // The reports that reached the host, as "expression@line kind".
    std::vector<std::string> Reports()
    {
        // Every report must name kSource. The host's records are cleared afterwards, so each call
        // returns only what arrived since the previous call. For example, four failed uses give
        // four identical entries.
        std::vector<std::string> out;
        for (const auto& a : m_Host.Asserts()) {
            EXPECT_EQ(a.file, kSource);
            out.push_back(a.text + "@" + std::to_string(a.line) + " " + a.kind);
        }
        m_Host.ClearRecords();
        return out;
    }
#ifndef _WIN32
    // Counts the message boxes whose text matches exactly, checking each one's caption, flags and
    // lack of an owner. Boxes with other text are skipped, and nothing is cleared.
    int Boxes(const std::string& text)
    {
        int n = 0;
        for (const auto& b : qvnw::MessageBoxes()) {
            if (b.text != text) continue;
            ++n;
            EXPECT_EQ(b.caption, "Initialization Error");
            EXPECT_EQ(b.flags, 0x10u);
            EXPECT_EQ(b.owner, nullptr);
        }
        return n;
    }
#endif

    standin::Host m_Host;
    standin::CmplxMathObject m_Math;
    HMODULE m_Module = nullptr;
    const MathLibApi* m_Api = nullptr;
};

// Matrices are indexed from 1 through operator(). The nested vector is indexed from 0 and must
// cover every row and column, because nothing checks its size.
void SetFrom(KCmplxMtxData& m, const std::vector<std::vector<complex>>& values)
{
    for (int r = 1; r <= m.GetNumbRows(); ++r)
        for (int c = 1; c <= m.GetNumbCols(); ++c) m(r, c) = values[r - 1][c - 1];
}

// Compares the real and imaginary parts separately, each within the tolerance, and labels any
// failure with the given text.
void ExpectNear(const complex& a, const complex& b, double tolerance, const std::string& what)
{
    EXPECT_NEAR(a.real(), b.real(), tolerance) << what;
    EXPECT_NEAR(a.imag(), b.imag(), tolerance) << what;
}

// Returns the matrix's own row table, so a test can check that the host received these rows and
// not a copy. It is marked maybe_unused because its only caller is built on native targets alone.
[[maybe_unused]] complex** Rows(const KCmplxMtxData& m)
{
    complex** rows = nullptr;
    m.GetData(&rows);
    return rows;
}

// Conductances g1 from node 1 to node 3 and g2 from node 3 to node 2, with node 3 internal:
// the two outer nodes see the series conductance g1 g2 / (g1 + g2) between them.
#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST_F(CmplxMathTest, ReduceEliminatesTheLastNodes)
{
    OfferObject();
    LoadMathLib();
    // Eliminating node 3 leaves, at (1,1), g1 - g1*g1/(g1+g2) = g1 g2/(g1+g2). At (1,2) it leaves
    // 0 - (-g1)(-g2)/(g1+g2), which is the negated series value.
    const complex g1(2.0, 0.5), g2(3.0, -1.0);
    KCmplxMtxData y(3, 3, true), reduced(2, 2, true);
    SetFrom(y, {{g1, {}, -g1}, {{}, g2, -g2}, {-g1, -g2, g1 + g2}});
    EXPECT_TRUE(m_Api->reduce(y, reduced));

    complex series = g1 * g2 / (g1 + g2);
    ExpectNear(reduced(1, 1), series, 1e-14, "(1, 1)");
    ExpectNear(reduced(2, 2), series, 1e-14, "(2, 2)");
    ExpectNear(reduced(1, 2), -series, 1e-14, "(1, 2)");
    ExpectNear(reduced(2, 1), -series, 1e-14, "(2, 1)");

    // One reduction makes exactly one host call. That call carries the full size (3), the kept
    // size (2), and the very row tables of both matrices.
    ASSERT_EQ(m_Math.Calls().size(), 1u);
    const auto& call = m_Math.Calls()[0];
    EXPECT_EQ(call.operation, "Reduce");
    EXPECT_EQ(call.n, 3);
    EXPECT_EQ(call.nRes, 2);
    EXPECT_EQ(static_cast<void*>(call.rows), static_cast<void*>(Rows(y)));
    EXPECT_EQ(static_cast<void*>(call.result), static_cast<void*>(Rows(reduced)));
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(qvnw::MessageBoxes().empty());
}
#endif

TEST_F(CmplxMathTest, ReduceIntoTheSameSizeCopiesWithoutTheHost)
{
    OfferObject();
    LoadMathLib();
    // When the result is as large as the input, there is nothing to eliminate. The library copies
    // the matrix, returns false, and never fetches the object.
    KCmplxMtxData y(2, 2, true), result(2, 2, true);
    SetFrom(y, {{{1, 2}, {3, 4}}, {{5, 6}, {7, 8}}});
    EXPECT_FALSE(m_Api->reduce(y, result));
    EXPECT_EQ((result(2, 1) == complex(5.0, 6.0)), 1);
    EXPECT_TRUE(m_Math.Calls().empty());
    EXPECT_EQ(m_Math.Fetches(), 0);

    KCmplxMtxData n(2, 2, true), reducedN(2, 2, true);
    SetFrom(n, {{{9, 0}, {0, 1}}, {{0, -1}, {4, 0}}});
    // The noise variant does the same with the noise matrix: reducedN(2,1) ends up holding n(2,1),
    // which is (0,-1).
    EXPECT_FALSE(m_Api->reduceNoise(y, n, reducedN));
    EXPECT_EQ((reducedN(2, 1) == complex(0.0, -1.0)), 1);
    EXPECT_TRUE(m_Math.Calls().empty());
    EXPECT_TRUE(Reports().empty());
}

TEST_F(CmplxMathTest, AnyAnswerButSOkIsAFailure)
{
    OfferObject();
    LoadMathLib();
    // S_FALSE counts as failure just like E_FAIL. Each of the three operations still reaches the
    // host once per answer, which is why six calls are expected afterwards.
    for (HRESULT answer : {S_FALSE, E_FAIL}) {
        m_Math.SetAnswer(answer);
        KCmplxMtxData y(3, 3, true), reduced(1, 1, true), n(3, 3, true);
        y.Fill(complex(1.0, 0.0));
        // The preset -7 shows that a failed call leaves the result matrix exactly as the host left
        // it.
        reduced(1, 1) = complex(-7.0, 0.0);
        EXPECT_FALSE(m_Api->reduce(y, reduced)) << answer;
        EXPECT_FALSE(m_Api->reduceNoise(y, n, reduced)) << answer;
        EXPECT_FALSE(m_Api->squareOpInPlace(y)) << answer;
        EXPECT_EQ((reduced(1, 1) == complex(-7.0, 0.0)), 1);  // what the host left
    }
    EXPECT_EQ(m_Math.Calls().size(), 6u);
    m_Math.SetAnswer(S_OK);
    KCmplxMtxData singular(2, 2, true), reduced(1, 1, true);
    EXPECT_FALSE(m_Api->reduce(singular, reduced));  // the host's own failure
    EXPECT_TRUE(Reports().empty());
}

// For C = Y + Y^H the reduced noise is Yr + Yr^H, whatever the network.
TEST_F(CmplxMathTest, ReduceNoiseFollowsTheAdmittanceReduction)
{
    OfferObject();
    LoadMathLib();
    const int n = 4, kept = 2;
    KCmplxMtxData y(n, n, true), c(n, n, true), yr(kept, kept, true), cr(kept, kept, true);
    // Diagonal entries dominate, e.g. y(1,1) = 6+0.5i, while y(1,2) = (0.3-1.4, 0.1*5) =
    // -1.1+0.5i. This gives a reduction with non-zero off-diagonal terms.
    for (int r = 1; r <= n; ++r)
        for (int col = 1; col <= n; ++col)
            y(r, col) = r == col ? complex(5.0 + r, 0.5 * r) : complex(0.3 * r - 0.7 * col, 0.1 * (r + 2 * col));
    // For example, c(1,1) = y(1,1) + conj(y(1,1)) = 12+0i, and c is Hermitian by construction.
    for (int r = 1; r <= n; ++r)
        for (int col = 1; col <= n; ++col) c(r, col) = y(r, col) + qvn::conj(y(col, r));

    EXPECT_TRUE(m_Api->reduce(y, yr));
    EXPECT_TRUE(m_Api->reduceNoise(y, c, cr));
    for (int r = 1; r <= kept; ++r)
        for (int col = 1; col <= kept; ++col)
            ExpectNear(cr(r, col), yr(r, col) + qvn::conj(yr(col, r)), 1e-12,
                       std::to_string(r) + "," + std::to_string(col));
    // The first call is the plain reduction; the second must be the noise reduction, made with the
    // same sizes.
    ASSERT_EQ(m_Math.Calls().size(), 2u);
    EXPECT_EQ(m_Math.Calls()[1].operation, "ReduceNoise");
    EXPECT_EQ(m_Math.Calls()[1].n, n);
    EXPECT_EQ(m_Math.Calls()[1].nRes, kept);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(CmplxMathTest, SquareOperationPrefersTheNewerInterface)
{
    // Runs twice: once with the newer interface on offer and once without. Each pass clears the
    // host's records and offers the export again before the fresh load, and unloads at the end.
    for (bool newer : {true, false}) {
        SCOPED_TRACE(newer);
        m_Host.ClearRecords();
        OfferObject();
        m_Math.OfferNewerInterface(newer);
        LoadMathLib();
        KCmplxMtxData m(2, 2, true), original(2, 2, true), product(2, 2, true);
        SetFrom(m, {{{2, 1}, {0, 1}}, {{1, 0}, {3, -1}}});
        original = m;
        // The reference count is read before the first square operation, which is when the library
        // fetches the object.
        int before = m_Math.References();
        EXPECT_TRUE(m_Api->squareOpInPlace(m));
        EXPECT_EQ(m_Math.References(), before + 1);  // the library keeps the object it fetched
        ASSERT_FALSE(m_Math.Calls().empty());
        EXPECT_EQ(m_Math.Calls().back().operation, newer ? "SquareOpInPlace2" : "SquareOpInPlace");
        // rfind with position 0 is a starts-with test. The second pass expects two SquareOp calls
        // in the record while it makes only one square call itself.
        EXPECT_EQ(std::count_if(m_Math.Calls().begin(), m_Math.Calls().end(),
                                [](const standin::MathCall& c) { return c.operation.rfind("SquareOp", 0) == 0; }),
                  newer ? 1 : 2);
        // The stand-in inverts: the product with the original is the identity.
        qvn::MultiplyCmplxMtx(original, m, product);
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= 2; ++c) ExpectNear(product(r, c), complex(r == c ? 1.0 : 0.0, 0.0), 1e-14, "identity");
        m_Host.Unload(m_Module);
        // Cleared so that TearDown does not unload the module again.
        m_Module = nullptr;
    }
}

TEST_F(CmplxMathTest, ObjectIsFetchedOnceAndKept)
{
    OfferObject();
    LoadMathLib();
    KCmplxMtxData y(2, 2, true), r(1, 1, true);
    y(1, 1) = y(2, 2) = complex(1.0, 0.0);
    m_Api->reduce(y, r);
    m_Api->squareOpInPlace(y);
    // Two different operations and a direct query all see the same object: it was fetched once and
    // has one reference held.
    EXPECT_EQ(m_Api->getCmplxMathObj(), static_cast<IKCmplxMath*>(&m_Math));
    EXPECT_EQ(m_Math.Fetches(), 1);
    EXPECT_EQ(m_Math.References(), 1);
    EXPECT_TRUE(Reports().empty());
}

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST_F(CmplxMathTest, DecoratedExportBindsWithoutABox)
{
    // This is the decorated stdcall spelling of the export. Binding succeeds and shows no box.
    OfferObject("_QVN_GetCmplxMathObj@4");
    LoadMathLib();
    EXPECT_TRUE(m_Api->bindCmplxMathObj());
    EXPECT_EQ(m_Api->getCmplxMathObj(), static_cast<IKCmplxMath*>(&m_Math));
    EXPECT_TRUE(qvnw::MessageBoxes().empty());
    // By its bare name, in the system's search order.
    auto attempts = qvnw::LoadAttempts();
    // A load attempt whose record starts with the bare library name shows the library was
    // requested by name alone, with no path.
    EXPECT_TRUE(std::any_of(attempts.begin(), attempts.end(),
                            [](const std::string& a) { return a.rfind("ele_fact.dll @ ", 0) == 0; }));
}
#endif

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST_F(CmplxMathTest, MissingExportIsShownAtEveryUseAndNothingIsCalled)
{
    LoadMathLib();
    const std::string text = "Unable to connect to QVN_GetCmplxMathObj";
    KCmplxMtxData y(2, 2, true), r(1, 1, true), n(2, 2, true);
    EXPECT_FALSE(m_Api->reduce(y, r));
    EXPECT_FALSE(m_Api->reduceNoise(y, n, r));
    EXPECT_FALSE(m_Api->squareOpInPlace(y));
    EXPECT_EQ(m_Api->getCmplxMathObj(), nullptr);
    EXPECT_EQ(Boxes(text), 4);
    EXPECT_EQ(Reports(), std::vector<std::string>(4, "qvn_math_obj@73 CF"));
    EXPECT_TRUE(m_Math.Calls().empty());
}
#endif

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST_F(CmplxMathTest, MissingLibraryIsShownOnce)
{
    // Without the library, the load-error box appears once even though three uses fail. Only
    // reduce and squareOpInPlace add a report, not the bind call.
    m_Host.RemoveEleFact();
    LoadMathLib();
    KCmplxMtxData y(3, 3, true), r(2, 2, true);
    EXPECT_FALSE(m_Api->reduce(y, r));
    EXPECT_FALSE(m_Api->squareOpInPlace(y));
    EXPECT_FALSE(m_Api->bindCmplxMathObj());
    EXPECT_EQ(Boxes("Unable to load ele_fact.dll"), 1);
    EXPECT_EQ(qvnw::MessageBoxes().size(), 1u);
    EXPECT_EQ(Reports(), std::vector<std::string>(2, "qvn_math_obj@73 CF"));
}
#endif

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST_F(CmplxMathTest, AnObjectRefusedIsAskedForAgain)
{
    OfferObject();
    m_Math.HandOutNothing(true);
    LoadMathLib();
    KCmplxMtxData y(2, 2, true), r(1, 1, true);
    EXPECT_FALSE(m_Api->reduce(y, r));
    EXPECT_EQ(Reports(), std::vector<std::string>{"qvn_math_obj@73 CF"});
    m_Math.HandOutNothing(false);
    y(1, 1) = y(2, 2) = complex(2.0, 0.0);
    EXPECT_TRUE(m_Api->reduce(y, r));
    EXPECT_EQ(m_Math.Fetches(), 2);
    EXPECT_TRUE(qvnw::MessageBoxes().empty());
}
#endif

TEST_F(CmplxMathTest, FailedSizeChecksNeverReachTheHost)
{
    OfferObject();
    LoadMathLib();
    // Each case gives the input's shape, the result's shape and the noise matrix's shape. It also
    // says which operation to use and lists the exact reports expected. Noise shapes are ignored
    // for plain reductions.
    struct Case {
        const char* what;
        int rows, cols, resRows, resCols, noiseRows, noiseCols;
        bool noise;
        std::vector<std::string> reports;
    };
    const Case cases[] = {
        {"matrix not square", 3, 2, 1, 1, 0, 0, false, {"rCount==cCount@202 PF"}},
        {"result not square", 3, 3, 2, 1, 0, 0, false, {"nResRows==result.GetNumbCols()@204 PF"}},
        {"result larger", 2, 2, 3, 3, 0, 0, false, {"nResRows<=rCount@205 PF"}},
        {"noise: matrix not square", 3, 4, 1, 1, 3, 3, true, {"rCount==cCount@220 PF"}},
        {"noise: rows differ", 3, 3, 1, 1, 2, 3, true, {"rCount==globalN.GetNumbRows()@221 PF"}},
        {"noise: result not square", 3, 3, 1, 2, 3, 3, true, {"nResRows==reducedN.GetNumbCols()@223 PF"}},
        {"noise: result larger", 2, 2, 4, 4, 2, 2, true, {"nResRows<=rCount@224 PF"}},
        {"noise: noise matrix narrower", 3, 3, 1, 1, 3, 1, true, {}},
    };
    for (const Case& c : cases) {
        KCmplxMtxData y(c.rows, c.cols, true), result(c.resRows, c.resCols, true), n(c.noiseRows, c.noiseCols, true);
        bool done = c.noise ? m_Api->reduceNoise(y, n, result) : m_Api->reduce(y, result);
        EXPECT_FALSE(done) << c.what;
        // Reports() clears as it reads, so each case sees only its own reports.
        EXPECT_EQ(Reports(), c.reports) << c.what;
    }
    KCmplxMtxData wide(2, 3, true);
    EXPECT_FALSE(m_Api->squareOpInPlace(wide));
    EXPECT_EQ(Reports(), std::vector<std::string>{"rCount==cCount@188 CF"});
    // None of the rejected shapes reached the host object.
    EXPECT_TRUE(m_Math.Calls().empty());
}

}  // namespace
