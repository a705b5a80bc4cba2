// The circuit writers, seen from the host's recording netlist builder: the calls, nodes,
// names and values each writer hands it, in order; the line-data conversions and their
// checks; the matrix helpers and the pole collection.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "netlist/extraction/circuits.h"
#include "netlist_builder.h"
#include "netlistlib/netlistlib_host.h"

namespace {

using Lines = std::vector<std::string>;
using standin::LogReal;

// Runs a writer against a fresh recording builder and returns its call log; the builder must end
// with no references held, so any writer that keeps one fails every test that uses this helper.
Lines Written(const std::function<void(IKNetlistBuilder*)>& write)
{
    standin::RecordingBuilder builder;
    write(&builder);
    EXPECT_EQ(builder.RefCount(), 0);
    return builder.Log();
}

// Expected delays and lumped values form the angular frequency as kTwoPi * f from this constant.
const double kTwoPi = 2.0 * 3.14159265358979323846;

// One table row: the writer to run and the log it must produce; name serves both as the case name
// given by the instantiations' name generators and, through PrintTo, as the parameter shown in the
// log instead of the bytes of the std::function.
struct WriterCase {
    const char* name;
    std::function<void(IKNetlistBuilder*)> write;
    Lines log;
};
void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }

class CircuitWriters : public ::testing::TestWithParam<WriterCase> {};

// The single test body: the cases differ only in their rows.
TEST_P(CircuitWriters, WriteTheirCallsInOrder) { EXPECT_EQ(Written(GetParam().write), GetParam().log); }

// Writers read only as many of these nodes as their element has: four for the transformer and
// delay, six for the voltage summers, all eight for the current summer.
const int32_t kNodes[8] = {11, 12, 13, 14, 15, 16, 17, 18};
// The voltage summer with six nodes takes the first two coefficients; the current summer with
// eight takes all four.
const double kCoefficients[4] = {0.5, -1.5, 2.0, 4.0};

// Single elements: the logs show the rest element writes T as 0, the voltage-controlled voltage
// source lists the pair 3 4 before 1 2, and the gyrator is two transconductance sources with
// swapped pairs and opposite signs.
INSTANTIATE_TEST_SUITE_P(
    Elements, CircuitWriters,
    ::testing::Values(
        WriterCase{"RestWithZeroTemperature", [](auto b) { qvn::WriteRest(b, 50.0, 3, 4); },
                   {"BeginElement \"REST\" 2: 3 4", "SetRealParam \"R\" 50", "SetRealParam \"T\" 0", "EndElement"}},
        WriterCase{"VCCS", [](auto b) { qvn::WriteVCCS(1, 2, 3, 4, 0.5, b); },
                   {"BeginElement \"VCCS_CONST\" 4: 1 2 3 4", "SetRealParam \"TRANSCONDUCTANCE\" 0.5", "EndElement"}},
        WriterCase{"CCCS", [](auto b) { qvn::WriteCCCS(1, 2, 3, 4, 3.0, b); },
                   {"BeginElement \"CCCS_CONST\" 4: 1 2 3 4", "SetRealParam \"GAIN\" 3", "EndElement"}},
        WriterCase{"VCVSTakesTheOtherPairFirst", [](auto b) { qvn::WriteVCVS(1, 2, 3, 4, 2.0, b); },
                   {"BeginElement \"VCVS_CONST\" 4: 3 4 1 2", "SetRealParam \"K\" 2", "EndElement"}},
        WriterCase{"CCVS", [](auto b) { qvn::WriteCCVS(1, 2, 3, 4, 7.0, b); },
                   {"BeginElement \"CCVS_CONST\" 4: 1 2 3 4", "SetRealParam \"K\" 7", "EndElement"}},
        WriterCase{"GyratorIsTwoOpposedSources", [](auto b) { qvn::WriteGyrator(1, 2, 3, 4, 0.25, b); },
                   {"BeginElement \"VCCS_CONST\" 4: 3 4 1 2", "SetRealParam \"TRANSCONDUCTANCE\" 0.25", "EndElement",
                    "BeginElement \"VCCS_CONST\" 4: 1 2 3 4", "SetRealParam \"TRANSCONDUCTANCE\" -0.25",
                    "EndElement"}},
        WriterCase{"Transformer", [](auto b) { qvn::WriteTransformer(kNodes, 4.0, b); },
                   {"BeginElement \"XFMR\" 4: 11 12 13 14", "SetRealParam \"N\" 4", "EndElement"}},
        WriterCase{"IdealDelay", [](auto b) { qvn::WriteIdealDelay(kNodes, 1e-9, b, 0.5); },
                   {"BeginElement \"IDEAL_DELAY\" 4: 11 12 13 14", "SetRealParam \"DELAY\" 1e-09",
                    "SetRealParam \"SCALE\" 0.5", "EndElement"}},
        WriterCase{"VoltageSummer", [](auto b) { qvn::WriteVoltageSummer(kNodes, b); },
                   {"BeginElement \"VOLTAGE_SUMMER\" 6: 11 12 13 14 15 16", "EndElement"}},
        WriterCase{"VoltageSummer2", [](auto b) { qvn::WriteVoltageSummer2(kNodes, kCoefficients, b); },
                   {"BeginElement \"VOLTAGE_SUMMER2\" 6: 11 12 13 14 15 16", "SetRealVectorParam \"COEF\" 2: 0.5 -1.5",
                    "EndElement"}},
        WriterCase{"CurrentSummer2", [](auto b) { qvn::WriteCurrentSummer2(kNodes, kCoefficients, b); },
                   {"BeginElement \"CURRENT_SUMMER2\" 8: 11 12 13 14 15 16 17 18",
                    "SetRealVectorParam \"COEF\" 4: 0.5 -1.5 2 4", "EndElement"}},
        WriterCase{"CoupledInductorsNameEveryPairOnce",
                   [](auto b) {
                       const int32_t nodes[6] = {1, 2, 3, 4, 5, 6};
                       const double L[3] = {1.0, 2.0, 3.0};
                       const double R[3] = {0.1, 0.2, 0.3};
                       // The coupling matrix is given whole and not symmetric, yet only the
                       // entries above the diagonal reach the log, as K1_2 = 0.12, K1_3 = 0.13 and
                       // K2_3 = 0.23; 0.21, 0.31 and 0.32 are never written.
                       double k0[3] = {0.0, 0.12, 0.13}, k1[3] = {0.21, 0.0, 0.23}, k2[3] = {0.31, 0.32, 0.0};
                       // Row pointers give the double** form the writer takes.
                       double* K[3] = {k0, k1, k2};
                       qvn::WriteCoupledInductors(b, nodes, 3, L, K, R);
                   },
                   {"BeginElement \"MUC_N\" 6: 1 2 3 4 5 6", "SetIntParam \"N\" 3", "SetRealParam \"R1\" 0.1",
                    "SetRealParam \"L1\" 1", "SetRealParam \"R2\" 0.2", "SetRealParam \"L2\" 2",
                    "SetRealParam \"R3\" 0.3", "SetRealParam \"L3\" 3", "SetRealParam \"K1_2\" 0.12",
                    "SetRealParam \"K1_3\" 0.13", "SetRealParam \"K2_3\" 0.23", "EndElement"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Networks: a through of n ports shorts each port to the next, so a single port writes no short;
// the lumped line splits its capacitance, 3e-12 into two 1.5e-12 shunts; a line section puts node
// 3 between its inductor and resistor and writes shorts in place of both when the inductance is 0.
INSTANTIATE_TEST_SUITE_P(
    Networks, CircuitWriters,
    ::testing::Values(
        WriterCase{"ThroughShortsEveryPortToTheNext", [](auto b) { qvn::WriteThrough(b, 3); },
                   {"BeginNetwork 3: 1 2 3", "AddShort 1 2", "AddShort 2 3", "EndNetwork"}},
        WriterCase{"ThroughOfOnePort", [](auto b) { qvn::WriteThrough(b, 1); }, {"BeginNetwork 1: 1", "EndNetwork"}},
        WriterCase{"LumpedLine", [](auto b) { qvn::WriteLumpedLine(5, 6, 2e-9, 3e-12, b); },
                   {"AddInductor 5 6 2e-09", "AddCapacitor 5 0 1.5e-12", "AddCapacitor 6 0 1.5e-12"}},
        WriterCase{"LineSectionWithoutSeriesElementsIsShorts", [](auto b) { qvn::WriteLineSection(0, 2e-12, 0.0004, b); },
                   {"BeginNetwork 2: 1 2", "AddShort 1 3", "AddShort 3 2", "AddCapacitor 1 0 1e-12",
                    "AddCapacitor 2 0 1e-12", "EndNetwork"}},
        WriterCase{"LineSection", [](auto b) { qvn::WriteLineSection(1e-9, 2e-12, 5.0, b); },
                   {"BeginNetwork 2: 1 2", "AddInductor 1 3 1e-09", "AddResistor 3 2 5", "AddCapacitor 1 0 1e-12",
                    "AddCapacitor 2 0 1e-12", "EndNetwork"}},
        // G/2 at each port, as C/2: two shunts of 2/G, which together conduct G.
        WriterCase{"LossyLineSectionPutsHalfItsConductanceAtEachPort",
                   [](auto b) { qvn::WriteLossyLineSection(1e-9, 2e-12, 5.0, 0.01, b); },
                   {"BeginNetwork 2: 1 2", "AddInductor 1 3 1e-09", "AddResistor 3 2 5", "AddCapacitor 1 0 1e-12",
                    "AddCapacitor 2 0 1e-12", "AddResistor 1 0 200", "AddResistor 2 0 200", "EndNetwork"}},
        WriterCase{"LossyLineSectionIgnoresATinyConductance",
                   [](auto b) { qvn::WriteLossyLineSection(1e-9, 2e-12, 5.0, 1e-6, b); },
                   {"BeginNetwork 2: 1 2", "AddInductor 1 3 1e-09", "AddResistor 3 2 5", "AddCapacitor 1 0 1e-12",
                    "AddCapacitor 2 0 1e-12", "EndNetwork"}},
        WriterCase{"CoupledLineSection",
                   [](auto b) {
                       // Per unit length; the capacitance with its negative coupling.
                       double r0[2] = {2.0, 0.0}, r1[2] = {0.0, 6.0};
                       double l0[2] = {4.0, 1.0}, l1[2] = {1.0, 4.0};
                       double c0[2] = {3.0, -1.0}, c1[2] = {-1.0, 3.0};
                       double* R[2] = {r0, r1};
                       double* L[2] = {l0, l1};
                       double* C[2] = {c0, c1};
                       // Over the length 0.5: each port's shunt is the row sum 3 - 1 = 2 times
                       // 0.5, halved per end, so 0.5; the coupling capacitors are |-1| * 0.5 / 2 =
                       // 0.25; R1 = 2 * 0.5 = 1, R2 = 6 * 0.5 = 3, both L = 4 * 0.5 = 2, and K1_2
                       // = 1 / sqrt(4 * 4) = 0.25.
                       qvn::WriteCoupledLineSection(R, L, C, 0.5, 2, b);
                   },
                   {"BeginNetwork 4: 1 2 3 4", "AddCapacitor 1 0 0.5", "AddCapacitor 3 0 0.5", "AddCapacitor 2 0 0.5",
                    "AddCapacitor 4 0 0.5", "BeginElement \"MUC_N\" 4: 1 2 3 4", "SetIntParam \"N\" 2",
                    "SetRealParam \"R1\" 1", "SetRealParam \"L1\" 2", "SetRealParam \"R2\" 3", "SetRealParam \"L2\" 2",
                    "SetRealParam \"K1_2\" 0.25", "EndElement", "AddCapacitor 2 1 0.25", "AddCapacitor 4 3 0.25",
                    "EndNetwork"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A 2-by-2 admittance matrix, one-based.
qvn::KCmplxMtxData Admittance(qvn::complex y11, qvn::complex y12, qvn::complex y21, qvn::complex y22)
{
    qvn::KCmplxMtxData Y(2, 2, true);
    Y(1, 1) = y11;
    Y(1, 2) = y12;
    Y(2, 1) = y21;
    Y(2, 2) = y22;
    return Y;
}

TEST(ConductanceNetwork, WritesTheRealPartsAboveTheThreshold)
{
    // Off the diagonal only 1e-13: two resistors to ground and the diagonal sources.
    const qvn::KCmplxMtxData tiny = Admittance({0.02, 1.0}, {1e-13, 5.0}, {-1e-13, 0.0}, {-0.03, 0.0});
    // Every port gets a 1e9 resistor to ground; each diagonal real part, 0.02 and -0.03, becomes a
    // source controlled by and driving its own port; the imaginary parts 1.0 and 5.0 write
    // nothing, and the 1e-13 couplings fall below the threshold.
    EXPECT_EQ(Written([&](auto b) { qvn::WriteConductanceNetwork(tiny, 2, b); }),
              (Lines{"BeginNetwork 2: 1 2", "AddResistor 1 0 1e+09", "BeginElement \"VCCS_CONST\" 4: 1 0 1 0",
                     "SetRealParam \"TRANSCONDUCTANCE\" 0.02", "EndElement", "AddResistor 2 0 1e+09",
                     "BeginElement \"VCCS_CONST\" 4: 2 0 2 0", "SetRealParam \"TRANSCONDUCTANCE\" -0.03", "EndElement",
                     "EndNetwork"}));
    // A coupling is controlled by the other port's voltage and drives this port.
    const qvn::KCmplxMtxData coupled = Admittance({0.0, 0.0}, {0.5, 0.0}, {0.0, 1.0}, {0.0, 0.0});
    // Both diagonal entries are zero, so neither port has its own source, only its resistor; Y21
    // has only an imaginary part and writes nothing, leaving the one coupling from Y12 = 0.5.
    EXPECT_EQ(Written([&](auto b) { qvn::WriteConductanceNetwork(coupled, 2, b); }),
              (Lines{"BeginNetwork 2: 1 2", "AddResistor 1 0 1e+09", "BeginElement \"VCCS_CONST\" 4: 2 0 1 0",
                     "SetRealParam \"TRANSCONDUCTANCE\" 0.5", "EndElement", "AddResistor 2 0 1e+09", "EndNetwork"}));
}

// Per-unit-length line values, one entry per frequency point in f.
struct LineData {
    std::vector<double> R, L, C, G, f;
};

Lines TransmissionLine(const LineData& d, double length, double minDelay)
{
    // Nodes 5 and 6 are fixed so each log shows where the line connects.
    return Written([&](auto b) { qvn::WriteTransmissionLine(5, 6, length, d.R, d.L, d.C, d.G, d.f, b, minDelay); });
}

TEST(TransmissionLine, ALosslessLineIsIdealAtOneGigahertz)
{
    // L = 1, C = 4 per unit length: Z0 = 0.5, a delay of 0.5 over the length 0.25.
    const std::string E = LogReal(kTwoPi * 1e9 * 2.0 * 0.25);
    // E is the delay turned into a phase at 1 GHz, 2π · 1e9 · 0.5 radians, as the ideal line
    // receives it; the line's last field is the frequency that phase was formed at.
    EXPECT_EQ(TransmissionLine({{0.0}, {1.0}, {4.0}, {0.0}, {1e9}}, 0.25, 0.1),
              (Lines{"AddIdealLine 5 6 0.5 " + E + " 1e+09"}));
    // A loss of 1e-9 is not a loss yet.
    EXPECT_EQ(TransmissionLine({{1e-9, 0.0}, {1.0, 1.0}, {4.0, 4.0}, {0.0, 1e-9}, {1e9, 2e9}}, 0.25, 0.1),
              (Lines{"AddIdealLine 5 6 0.5 " + E + " 1e+09"}));
}

TEST(TransmissionLine, ALineShorterThanTheMinimumDelayIsOneLossySection)
{
    // The delay 2 · 0.25 = 0.5 is below the minimum 1.0, so the first point alone is scaled by the
    // length: L 0.25, R 0.5, C 1 split into 0.5 per end, G 0.125 split into 0.0625 per end and
    // written as 16 Ω resistors; the second point's 9.0 values are not used.
    EXPECT_EQ(TransmissionLine({{2.0, 9.0}, {1.0, 9.0}, {4.0, 9.0}, {0.5, 9.0}, {1e9, 2e9}}, 0.25, 1.0),
              (Lines{"BeginSubNetwork 2: 5 6", "BeginNetwork 2: 1 2", "AddInductor 1 3 0.25", "AddResistor 3 2 0.5",
                     "AddCapacitor 1 0 0.5", "AddCapacitor 2 0 0.5", "AddResistor 1 0 16", "AddResistor 2 0 16",
                     "EndNetwork"}));
}

TEST(TransmissionLine, ALossyLineIsTabulatedPointByPoint)
{
    // Lossy and long enough (0.5 above 0.1), so each point is written with its unscaled
    // per-unit-length R, L, C and G, and the length goes in the header.
    EXPECT_EQ(TransmissionLine({{2.0, 3.0}, {1.0, 1.5}, {4.0, 4.5}, {0.0, 0.25}, {1e9, 2e9}}, 0.25, 0.1),
              (Lines{"BeginTabulatedLine 2: 5 6 0.25 0", "AddLinePoint 1e+09 2 1 4 0",
                     "AddLinePoint 2e+09 3 1.5 4.5 0.25", "EndTabulatedLine"}));
}

TEST(TransmissionLine, ANegativeLengthIsReportedAndWritten)
{
    // The report comes first, and the line is still written as a subnetwork after it.
    const Lines log = TransmissionLine({{2.0}, {1.0}, {4.0}, {0.5}, {1e9}}, -0.25, 0.0);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "ReportMessage \"Negative transmission line length not allowed in transient simulations.\"");
    EXPECT_EQ(log[1], "BeginSubNetwork 2: 5 6");
}

TEST(TransmissionLine, WithoutPointsNothingIsWritten)
{
    EXPECT_TRUE(TransmissionLine({{}, {}, {}, {}, {}}, 0.25, 0.1).empty());
    // Even with one point of R, L and C, an empty G vector writes nothing.
    EXPECT_TRUE(TransmissionLine({{1.0}, {1.0}, {4.0}, {}, {1e9}}, 0.25, 0.1).empty());
}

TEST(IdealLine, IsLumpedWhenShortAgainstTheHighestFrequency)
{
    const double F = 1e9, w = kTwoPi * F, Z0 = 50.0;
    // A delay of 1e-11 s is below 1 / (20 * 1e9) = 5e-11 s.
    const double E = 1e-11 * w;
    // Lumped form: the delay E / w times Z0 gives the series inductance, and the delay divided by
    // Z0 gives the capacitance, split half to each end.
    EXPECT_EQ(Written([&](auto b) { qvn::WriteIdealLine(1, 2, Z0, E, F, 1e9, b); }),
              (Lines{"AddInductor 1 2 " + LogReal(E * Z0 / w), "AddCapacitor 1 0 " + LogReal(E / (w * Z0) / 2),
                     "AddCapacitor 2 0 " + LogReal(E / (w * Z0) / 2)}));
    // A delay of 1e-10 s exceeds 5e-11 s, so the line stays ideal.
    const double longer = 1e-10 * w;
    EXPECT_EQ(Written([&](auto b) { qvn::WriteIdealLine(1, 2, Z0, longer, F, 1e9, b); }),
              (Lines{"AddIdealLine 1 2 50 " + LogReal(longer) + " 1e+09"}));
    // Without a reference frequency no lumped values can be formed.
    EXPECT_EQ(Written([&](auto b) { qvn::WriteIdealLine(1, 2, Z0, 0.5, 0.0, 1e9, b); }),
              (Lines{"AddIdealLine 1 2 50 0.5 0"}));
}

TEST(LinePoint, IsOneOneByOnePointOfTheOpenLine)
{
    const qvn::complex Z0(50.0, 0.0), gamma(0.1, 2.0);
    const double f = 1e9, w = kTwoPi * f;
    // γ·Z0 = 5 + 100j and γ/Z0 = 0.002 + 0.04j; the point lists f, then R = 5, L = 100 / w, C =
    // 0.04 / w and G = 0.002, in that order.
    EXPECT_EQ(Written([&](auto b) { qvn::WriteLinePoint(f, 1.0, &Z0, &gamma, b); }),
              (Lines{"AddLinePoint 1e+09 5 " + LogReal(100.0 / w) + " " + LogReal(0.04 / w) + " 0.002"}));
}

TEST(LinePoint, LossesBelowTheThresholdOverTheLengthAreDropped)
{
    double R = -1, L = -1, G = -1, C = -1;
    // At a length of 1e-12 the losses R = 5 and G = 0.002 fall below the threshold once taken over
    // the length and are zeroed, while L and C stay.
    qvn::ComputeLineRLGC(1e9, 1e-12, {50.0, 0.0}, {0.1, 2.0}, &R, &L, &G, &C);
    EXPECT_EQ(R, 0.0);
    EXPECT_EQ(G, 0.0);
    EXPECT_GT(L, 0.0);
    EXPECT_GT(C, 0.0);
}

TEST(Lossless, CountsOnlyValuesAboveTheThreshold)
{
    // In either vector a value counts as a loss only when it is above the threshold: 1e-9 and the
    // negative -5 do not, 2e-9 and 1e-8 do, and empty vectors are lossless.
    EXPECT_TRUE(qvn::IsLossless({1e-9, -5.0}, {0.0}));
    EXPECT_TRUE(qvn::IsLossless({}, {}));
    EXPECT_FALSE(qvn::IsLossless({0.0}, {0.0, 2e-9}));
    EXPECT_FALSE(qvn::IsLossless({1e-8}, {}));
}

TEST(ShortLine, ComparesTheDelayWithTheCrossingTime)
{
    // Crossing 299792458 m at a permittivity of 4 takes 2 s.
    EXPECT_TRUE(qvn::IsShortLine(299792458.0, 4.0, 1.0, 2.5));
    // A crossing time of 2 s against the limit 2.0 is not short, so equality is not short; with
    // the third argument at 2.0 the limit 2.5 is not met either.
    EXPECT_FALSE(qvn::IsShortLine(299792458.0, 4.0, 1.0, 2.0));
    EXPECT_FALSE(qvn::IsShortLine(299792458.0, 4.0, 2.0, 2.5));
}

// A 2-by-2 work matrix through the library's own allocation.
class Matrix2 {
public:
    // Owns the table from the library's allocator and frees it with the matching call; copies are
    // deleted, since two owners would free the same table twice.
    Matrix2() { qvn::AllocSquareMatrix(&m_Table, 2); }
    ~Matrix2() { qvn::FreeSquareMatrix(m_Table, 2); }
    Matrix2(const Matrix2&) = delete;
    Matrix2& operator=(const Matrix2&) = delete;
    double** rows() { return m_Table; }
    // Reads the table row-major: [0][0], [0][1], [1][0], [1][1].
    std::vector<double> values() const { return {m_Table[0][0], m_Table[0][1], m_Table[1][0], m_Table[1][1]}; }

private:
    double** m_Table = nullptr;
};

TEST(SquareMatrices, AreFilledRowAfterRowAndScaled)
{
    Matrix2 m;
    const float A[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    const float B[4] = {10.0f, 20.0f, 30.0f, 40.0f};
    const double D[4] = {0.5, 0.25, -1.0, 8.0};
    qvn::FillMatrixFromFloats(m.rows(), 2.0, A, 2);
    // Filled row after row and scaled by 2: {1, 2, 3, 4} becomes {2, 4, 6, 8}.
    EXPECT_EQ(m.values(), (std::vector<double>{2.0, 4.0, 6.0, 8.0}));
    qvn::FillMatrixFromDoubles(m.rows(), 4.0, D, 2);
    // Each call overwrites the whole table: 0.5 · 4 = 2, 0.25 · 4 = 1, -1 · 4 = -4, 8 · 4 = 32.
    EXPECT_EQ(m.values(), (std::vector<double>{2.0, 1.0, -4.0, 32.0}));
    qvn::FillMatrixFromFloatPair(m.rows(), 0.5, A, B, 2);
    // The pair gives A + 0.5 · B per entry: 1 + 5 = 6, 2 + 10 = 12, 3 + 15 = 18, 4 + 20 = 24.
    EXPECT_EQ(m.values(), (std::vector<double>{6.0, 12.0, 18.0, 24.0}));
    qvn::ScaleMatrix(m.rows(), 2, -0.5);
    // Scaling in place by -0.5 halves and negates each entry, 6 becoming -3.
    EXPECT_EQ(m.values(), (std::vector<double>{-3.0, -6.0, -9.0, -12.0}));
    // A float is widened before it is scaled.
    const float third = 1.0f / 3.0f;
    const float thirds[4] = {third, third, third, third};
    qvn::FillMatrixFromFloats(m.rows(), 3.0, thirds, 2);
    EXPECT_EQ(m.rows()[1][1], static_cast<double>(third) * 3.0);
    // A null table is passed to show the free accepts one.
    qvn::FreeSquareMatrix(nullptr, 2);
}

TEST(Poles, OneOfEachConjugatePairAndNearlyRealPolesMadeReal)
{
    std::vector<qvn::complex> out;
    // The first of the conjugate pair is kept and its partner dropped; -3 + 1e-7j is taken as
    // real.
    qvn::CollectPoles({{-1.0, 2.0}, {-1.0, -2.0}, {-3.0, 1e-7}}, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(out[0] == qvn::complex(-1.0, 2.0));
    EXPECT_TRUE(out[1] == qvn::complex(-3.0, 0.0));

    // Appended to what is there; a pair within the tolerance is one pole; a first nearly real
    // pole is made real too.
    out.assign({{-7.0, 0.0}});
    qvn::CollectPoles({{-2.0, 1e-6}, {-5.0, 4.0}, {-5.00001, -4.00001}, {-5.0, 4.0}}, out);
    // Starting from the pole -7 already present, three more are appended: -2 made real, -5 + 4j,
    // and the repeat of -5 + 4j; -5.00001 - 4.00001j is dropped as its conjugate.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_TRUE(out[1] == qvn::complex(-2.0, 0.0));
    EXPECT_TRUE(out[2] == qvn::complex(-5.0, 4.0));
    EXPECT_TRUE(out[3] == qvn::complex(-5.0, 4.0));  // the same pole again is not its conjugate

    out.clear();
    // An empty input appends nothing.
    qvn::CollectPoles({}, out);
    EXPECT_TRUE(out.empty());
}

// The conversions whose checks reach the host, through a library loaded by the stand-in host.
class LineConversions : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Api = m_Library.Load(m_Host);
        ASSERT_NE(m_Api, nullptr);
    }
    // Exactly one check must have failed, with the given expression, file and kind; the log keeps
    // growing, so tests call this after their first failing call only.
    void ExpectOneReport(const char* expression)
    {
        ASSERT_EQ(m_Host.Asserts().size(), 1u);
        EXPECT_EQ(m_Host.Asserts()[0].text, expression);
        EXPECT_EQ(m_Host.Asserts()[0].file, "..\\ComSim\\ExtractorUtilities");
        EXPECT_EQ(m_Host.Asserts()[0].kind, "PF");
    }

    // Declared before the library, the host is destroyed after it, so the library is unloaded
    // while the host still exists.
    standin::Host m_Host;
    NetlistLibrary m_Library;
    const NetlistLibApi* m_Api = nullptr;
};

TEST_F(LineConversions, ANonPositiveFrequencyIsReportedAndTheValuesStillComputed)
{
    double R = -1, L = -1, G = -1, C = -1;
    // A valid frequency fails no check.
    m_Api->computeLineRLGC(1e9, 1.0, {50.0, 0.0}, {0.1, 2.0}, &R, &L, &G, &C);
    EXPECT_TRUE(m_Host.Asserts().empty());
    m_Api->computeLineRLGC(0.0, 1.0, {50.0, 0.0}, {0.1, 2.0}, &R, &L, &G, &C);
    ExpectOneReport("f>0");
    // R = Re(γ · Z0) = 5 and G = Re(γ / Z0) = 0.002 need no frequency, so they are exact even at
    // 0; L and C, which depend on it, are not checked.
    EXPECT_EQ(R, 5.0);
    EXPECT_EQ(G, 0.002);
}

TEST_F(LineConversions, EvenAndOddModesGiveTheCoupledPairsMatrices)
{
    Matrix2 R, L, G, C;
    const double f = 1e9, w = kTwoPi * f;
    // Lossless modes: the diagonal of R becomes 0.001.
    const qvn::complex ge(0.0, 20.0), go(0.0, 30.0);
    m_Api->evenOddToRLGC(f, 60.0, 40.0, &ge, &go, R.rows(), L.rows(), G.rows(), C.rows());
    EXPECT_TRUE(m_Host.Asserts().empty());
    EXPECT_EQ(R.values(), (std::vector<double>{0.001, 0.0, 0.0, 0.001}));
    EXPECT_EQ(G.values(), (std::vector<double>{0.0, 0.0, 0.0, 0.0}));
    // The self terms average the even and odd products, (1200 + 1200) / 2 / w; the mutual
    // inductance is the magnitude of half their difference, here 0 since 20 · 60 = 30 · 40.
    const double Ld = (20.0 * 60.0 + 30.0 * 40.0) / 2.0 / w;
    const double Lo = std::fabs((20.0 * 60.0 - 30.0 * 40.0) / 2.0 / w);
    EXPECT_EQ(L.values(), (std::vector<double>{Ld, Lo, Lo, Ld}));
    const double Cd = (20.0 / 60.0 + 30.0 / 40.0) / 2.0 / w;
    // The mutual capacitance is made negative: 20/60 - 30/40 gives about -0.4167, and the
    // magnitude of its half over w is taken with a minus sign.
    const double Co = -std::fabs((20.0 / 60.0 - 30.0 / 40.0) / 2.0 / w);
    EXPECT_EQ(C.values(), (std::vector<double>{Cd, Co, Co, Cd}));

    // Lossy modes keep their resistance; the complex form agrees with the real one.
    const qvn::complex le(1.0, 20.0), lo(2.0, 30.0);
    qvn::EvenOddToRLGC(f, qvn::complex(60.0, 0.0), qvn::complex(40.0, 0.0), &le, &lo, R.rows(), L.rows(), G.rows(),
                       C.rows());
    // Resistance is the real part of γ times impedance: (60 + 80) / 2 = 70 on the diagonal, (60 -
    // 80) / 2 = -10 off it.
    EXPECT_EQ(R.rows()[0][0], (1.0 * 60.0 + 2.0 * 40.0) / 2.0);
    EXPECT_EQ(R.rows()[0][1], (1.0 * 60.0 - 2.0 * 40.0) / 2.0);
}

TEST_F(LineConversions, EvenAndOddModesAtANegativeFrequencyAreReportedAndNotWritten)
{
    Matrix2 R, L, G, C;
    // R is preset to 9s so that any write by the converter would show.
    qvn::FillMatrixFromDoubles(R.rows(), 1.0, std::vector<double>{9, 9, 9, 9}.data(), 2);
    const qvn::complex ge(0.0, 20.0), go(0.0, 30.0);
    m_Api->evenOddToRLGC(-1.0, 60.0, 40.0, &ge, &go, R.rows(), L.rows(), G.rows(), C.rows());
    ExpectOneReport("w>=0");
    EXPECT_EQ(R.values(), (std::vector<double>{9, 9, 9, 9}));
    // Zero is no failed check, and still nothing is written.
    m_Api->evenOddToRLGC(0.0, 60.0, 40.0, &ge, &go, R.rows(), L.rows(), G.rows(), C.rows());
    EXPECT_EQ(m_Host.Asserts().size(), 1u);
    EXPECT_EQ(R.values(), (std::vector<double>{9, 9, 9, 9}));
}

}  // namespace
