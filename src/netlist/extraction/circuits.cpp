/*
 * Writes small circuits into an IKNetlistBuilder and converts line data for them. Element writers
 * open one element, set its parameters and close it. Network writers put elements between
 * BeginNetwork and EndNetwork, using local node numbers with 0 as ground. The converters turn an
 * impedance and propagation constant, or the even and odd modes of a pair, into per-unit-length R,
 * L, G and C. Matrices are row-pointer tables from AllocSquareMatrix that the caller frees with
 * FreeSquareMatrix and the same n, and nothing is kept between calls.
 */
#include "netlist/extraction/circuits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "netlist/extraction/extract_sites.h"

namespace qvn {

namespace {

constexpr double kTwoPi = 2.0 * 3.14159265358979323846;
constexpr double kSpeedOfLight = 299792458.0;

// Clamps a size to zero or more, so a zero or negative n gives empty loops and empty allocations:
// Count(-3) is 0 and Count(4) is 4.
size_t Count(int32_t n) { return n > 0 ? static_cast<size_t>(n) : 0; }

// Port numbers 1 to n: n = 3 gives {1, 2, 3}, and any n of 0 or below gives an empty list.
std::vector<int32_t> PortNodes(int32_t n)
{
    std::vector<int32_t> nodes(Count(n));
    for (size_t i = 0; i < nodes.size(); ++i) nodes[i] = static_cast<int32_t>(i + 1);
    return nodes;
}

void WriteElement(IKNetlistBuilder* b, const char* name, int32_t n, const int32_t* nodes, const char* param,
                  double value)
{
    b->BeginElement(name, n, nodes);
    b->SetRealParam(param, value);
    b->EndElement();
}

// The series branch and the shunt halves of one line section, inside a two-port network.
void WriteSectionElements(double L, double C, double R, IKNetlistBuilder* b)
{
    // The series branch runs port 1, internal node 3, port 2. A short keeps node 3 joined when
    // there is no inductance.
    if (L > 0)
        b->AddInductor(1, 3, L);
    else
        b->AddShort(1, 3);
    // A resistance of 0.0005 or less is written as a short instead of a resistor.
    if (R > 0.0005)
        b->AddResistor(3, 2, R);
    else
        b->AddShort(3, 2);
    // The capacitance is split, C/2 to ground at each port, forming a pi section.
    b->AddCapacitor(1, 0, C / 2);
    b->AddCapacitor(2, 0, C / 2);
}

// Each mode gives a series impedance gamma·Z and a shunt admittance gamma/Z. The diagonal is the
// mean of the two modes and the off-diagonal is half their difference. Imaginary parts divided by
// w give L and C. Serves both the real and the complex impedance overloads.
template <class Impedance>
void EvenOdd(double f, const Impedance& Ze, const Impedance& Zo, const complex* gammaE, const complex* gammaO,
             double** R, double** L, double** G, double** C)
{
    const double w = kTwoPi * f;
    Check(w >= 0, sites::kModeFrequency);
    // At w = 0, or when w is not a number, nothing is written and the four matrices keep whatever
    // they held.
    if (!(w > 0)) return;
    const complex yDiag = (*gammaE / Ze + *gammaO / Zo) / 2.0;
    const complex yOff = (*gammaE / Ze - *gammaO / Zo) / 2.0;
    const complex zDiag = (*gammaE * Ze + *gammaO * Zo) / 2.0;
    const complex zOff = (*gammaE * Ze - *gammaO * Zo) / 2.0;
    double Rd = zDiag.real();
    const double Ro = zOff.real();
    const double Gd = yDiag.real();
    const double Go = yOff.real();
    const double Ld = zDiag.imag() / w;
    // The mutual inductance is forced non-negative and the mutual capacitance (next) non-positive,
    // whatever the modes' signs.
    const double Lo = std::fabs(zOff.imag() / w);
    const double Cd = yDiag.imag() / w;
    const double Co = -std::fabs(yOff.imag() / w);
    // When both diagonal losses are under 1e-12, the diagonal resistance becomes 0.001, so the
    // pair is never written as fully lossless.
    if (Rd < 1e-12 && Gd < 1e-12) Rd = 0.001;
    // Writes a symmetric 2-by-2 matrix with equal diagonal and equal off-diagonal entries.
    auto fill = [](double** M, double diagonal, double off) {
        M[0][0] = diagonal;
        M[0][1] = off;
        M[1][0] = off;
        M[1][1] = diagonal;
    };
    fill(R, Rd, Ro);
    fill(L, Ld, Lo);
    fill(G, Gd, Go);
    fill(C, Cd, Co);
}

}  // namespace

// Each row is value-initialised to zeros. For n of 0 or below the table has no rows but is still
// allocated, so it must still be freed.
void AllocSquareMatrix(double*** place, int32_t n)
{
    const size_t count = Count(n);
    double** table = new double*[count];
    for (size_t i = 0; i < count; ++i) table[i] = new double[count]();
    *place = table;
}

// n must be the one used to allocate, since it sets how many rows are deleted.
void FreeSquareMatrix(double** table, int32_t n)
{
    if (!table) return;
    for (size_t i = 0; i < Count(n); ++i) delete[] table[i];
    delete[] table;
}

void FillMatrixFromFloats(double** M, double s, const float* A, int32_t n)
{
    for (size_t i = 0; i < Count(n); ++i)
        for (size_t j = 0; j < Count(n); ++j) M[i][j] = static_cast<double>(A[i * Count(n) + j]) * s;
}

void FillMatrixFromDoubles(double** M, double s, const double* A, int32_t n)
{
    for (size_t i = 0; i < Count(n); ++i)
        for (size_t j = 0; j < Count(n); ++j) M[i][j] = s * A[i * Count(n) + j];
}

// M = A + s·B elementwise, so A = 1, B = 2 and s = 0.5 give 2.
void FillMatrixFromFloatPair(double** M, double s, const float* A, const float* B, int32_t n)
{
    for (size_t i = 0; i < Count(n); ++i)
        for (size_t j = 0; j < Count(n); ++j) {
            const size_t k = i * Count(n) + j;
            M[i][j] = static_cast<double>(A[k]) + static_cast<double>(B[k]) * s;
        }
}

void ScaleMatrix(double** M, int32_t n, double s)
{
    for (size_t i = 0; i < Count(n); ++i)
        for (size_t j = 0; j < Count(n); ++j) M[i][j] *= s;
}

// a·sqrt(e)/c0 is the transit time over length a. For a = 0.3 and e = 4 it is 0.3·2/3e8 = 2 ns, so
// the result is true only when d/c exceeds 2 ns.
bool IsShortLine(double a, double e, double c, double d) { return d / c > a * std::sqrt(e) / kSpeedOfLight; }

bool IsLossless(const std::vector<double>& R, const std::vector<double>& G)
{
    auto lossy = [](double v) { return v > 1e-9; };
    // Empty vectors count as lossless.
    return std::none_of(R.begin(), R.end(), lossy) && std::none_of(G.begin(), G.end(), lossy);
}

// Written straight into the current scope, not wrapped in a network.
void WriteLumpedLine(int32_t n1, int32_t n2, double L, double C, IKNetlistBuilder* b)
{
    b->AddInductor(n1, n2, L);
    b->AddCapacitor(n1, 0, C / 2);
    b->AddCapacitor(n2, 0, C / 2);
}

void WriteLineSection(double L, double C, double R, IKNetlistBuilder* b)
{
    const int32_t ports[2] = {1, 2};
    b->BeginNetwork(2, ports);
    WriteSectionElements(L, C, R, b);
    b->EndNetwork();
}

void WriteLossyLineSection(double L, double C, double R, double G, IKNetlistBuilder* b)
{
    const int32_t ports[2] = {1, 2};
    b->BeginNetwork(2, ports);
    WriteSectionElements(L, C, R, b);
    // A conductance of 1e-6 or less adds no shunt resistors. G = 0.01 gives 200 ohms at each port.
    if (G > 1e-6) {
        // The shunt conductance split between the ports as the capacitance is: G/2 at each
        // end, a resistance of 2/G.
        const double shunt = 2.0 / G;
        b->AddResistor(1, 0, shunt);
        b->AddResistor(2, 0, shunt);
    }
    b->EndNetwork();
}

void WriteRest(IKNetlistBuilder* b, double R, int32_t n1, int32_t n2)
{
    const int32_t nodes[2] = {n1, n2};
    b->BeginElement("REST", 2, nodes);
    b->SetRealParam("R", R);
    b->SetRealParam("T", 0.0);
    b->EndElement();
}

// Parameters are R1..Rn and L1..Ln, then K only for i < j. For n = 3 that is K1_2, K1_3 and K2_3,
// so the diagonal and lower triangle of K are never read.
void WriteCoupledInductors(IKNetlistBuilder* b, const int32_t* nodes, int32_t n, const double* L, double** K,
                           const double* R)
{
    char name[32];
    b->BeginElement("MUC_N", 2 * n, nodes);
    b->SetIntParam("N", n);
    for (int32_t i = 1; i <= n; ++i) {
        std::snprintf(name, sizeof name, "R%d", i);
        b->SetRealParam(name, R[i - 1]);
        std::snprintf(name, sizeof name, "L%d", i);
        b->SetRealParam(name, L[i - 1]);
    }
    for (int32_t i = 1; i < n; ++i)
        for (int32_t j = i + 1; j <= n; ++j) {
            std::snprintf(name, sizeof name, "K%d_%d", i, j);
            b->SetRealParam(name, K[i - 1][j - 1]);
        }
    b->EndElement();
}

void WriteCoupledLineSection(double** R, double** L, double** C, double length, int32_t n, IKNetlistBuilder* b)
{
    const size_t count = Count(n);
    // Branch capacitances: the couplings positive, the diagonal the capacitance to ground.
    double** Cm = nullptr;
    AllocSquareMatrix(&Cm, n);
    for (size_t i = 0; i < count; ++i) {
        Cm[i][i] = C[i][i];
        for (size_t j = 0; j < count; ++j)
            if (j != i) {
                Cm[i][j] = -C[i][j];
                Cm[i][i] += C[i][j];
            }
    }
    // Near ends are nodes 1..n and far ends n+1..2n, so n = 2 gives {1, 2, 3, 4}.
    std::vector<int32_t> nodes(2 * count);
    for (size_t i = 0; i < count; ++i) {
        nodes[i] = static_cast<int32_t>(i + 1);
        nodes[i + count] = static_cast<int32_t>(count + i + 1);
    }
    b->BeginNetwork(static_cast<int32_t>(2 * count), nodes.data());
    std::vector<double> Lii(count), Rii(count);
    for (size_t i = 0; i < count; ++i) {
        Lii[i] = L[i][i] * length;
        Rii[i] = R[i][i] * length;
        b->AddCapacitor(nodes[i], 0, 0.5 * length * Cm[i][i]);
        b->AddCapacitor(nodes[i + count], 0, 0.5 * length * Cm[i][i]);
    }
    double** K = nullptr;
    AllocSquareMatrix(&K, n);
    // K = Lij / sqrt(Lii·Ljj), so L11 = L22 = 4 and L12 = 1 give 0.25. The diagonal stays 0.
    for (size_t i = 0; i < count; ++i)
        for (size_t j = 0; j < count; ++j) K[i][j] = i == j ? 0.0 : L[i][j] / std::sqrt(L[i][i] * L[j][j]);
    WriteCoupledInductors(b, nodes.data(), static_cast<int32_t>(count), Lii.data(), K, Rii.data());
    // Each pair is written once (j < i), with half the section's coupling capacitance at each end.
    for (size_t i = 0; i < count; ++i)
        for (size_t j = 0; j < i; ++j) {
            b->AddCapacitor(nodes[i], nodes[j], 0.5 * length * Cm[i][j]);
            b->AddCapacitor(nodes[i + count], nodes[j + count], 0.5 * length * Cm[i][j]);
        }
    // Both scratch tables are freed before the network is closed. The builder was given only
    // values taken from them.
    FreeSquareMatrix(K, n);
    FreeSquareMatrix(Cm, n);
    b->EndNetwork();
}

// Every port gets 1e9 ohms to ground, so it is tied to ground even when all of its Y entries are
// skipped. Each real Y(i, j) of magnitude 1e-12 or more becomes a VCCS with nodes j, 0, i, 0.
void WriteConductanceNetwork(const KCmplxMtxData& Y, int32_t n, IKNetlistBuilder* b)
{
    const std::vector<int32_t> ports = PortNodes(n);
    b->BeginNetwork(n, ports.data());
    for (int32_t i = 1; i <= n; ++i) {
        b->AddResistor(i, 0, 1e9);
        for (int32_t j = 1; j <= n; ++j) {
            const double v = Y(i, j).real();
            if (std::fabs(v) < 1e-12) continue;
            WriteVCCS(j, 0, i, 0, v, b);
        }
    }
    b->EndNetwork();
}

// R + jwL = Z0·gamma and G + jwC = gamma/Z0. With w = 1e9, Z0 = 50 and gamma = j0.2, L is 10/1e9 =
// 10 nH and C is 0.004/1e9 = 4 pF.
void ComputeLineRLGC(double f, double length, const complex& Z0, const complex& gamma, double* R, double* L,
                     double* G, double* C)
{
    Check(f > 0, sites::kLineFrequency);
    const double w = kTwoPi * f;
    const complex product = Z0 * gamma;
    const complex ratio = gamma / Z0;
    *R = product.real();
    // A total resistance or conductance (value × length) under 1e-9 is rounded to exactly zero.
    if (*R * length < 1e-9) *R = 0;
    *L = product.imag() / w;
    *G = ratio.real();
    *C = ratio.imag() / w;
    if (*G * length < 1e-9) *G = 0;
}

void WriteLinePoint(double f, double length, const complex* Z0, const complex* gamma, IKNetlistBuilder* b)
{
    double R = 0, L = 0, G = 0, C = 0;
    ComputeLineRLGC(f, length, *Z0, *gamma, &R, &L, &G, &C);
    // The one-conductor values are passed as 1-by-1 row-pointer matrices. length only feeds the
    // rounding to zero.
    double* r[1] = {&R};
    double* l[1] = {&L};
    double* c[1] = {&C};
    double* g[1] = {&G};
    b->AddLinePoint(f, r, l, c, g);
}

void WriteVCCS(int32_t n1, int32_t n2, int32_t n3, int32_t n4, double g, IKNetlistBuilder* b)
{
    const int32_t nodes[4] = {n1, n2, n3, n4};
    WriteElement(b, "VCCS_CONST", 4, nodes, "TRANSCONDUCTANCE", g);
}

void WriteCCCS(int32_t n1, int32_t n2, int32_t n3, int32_t n4, double gain, IKNetlistBuilder* b)
{
    const int32_t nodes[4] = {n1, n2, n3, n4};
    WriteElement(b, "CCCS_CONST", 4, nodes, "GAIN", gain);
}

void WriteVCVS(int32_t n1, int32_t n2, int32_t n3, int32_t n4, double k, IKNetlistBuilder* b)
{
    // The host's element takes the controlled pair first.
    const int32_t nodes[4] = {n3, n4, n1, n2};
    WriteElement(b, "VCVS_CONST", 4, nodes, "K", k);
}

void WriteCCVS(int32_t n1, int32_t n2, int32_t n3, int32_t n4, double k, IKNetlistBuilder* b)
{
    const int32_t nodes[4] = {n1, n2, n3, n4};
    WriteElement(b, "CCVS_CONST", 4, nodes, "K", k);
}

// Two VCCS of opposite sign with the port pairs swapped.
void WriteGyrator(int32_t n1, int32_t n2, int32_t n3, int32_t n4, double g, IKNetlistBuilder* b)
{
    WriteVCCS(n3, n4, n1, n2, g, b);
    WriteVCCS(n1, n2, n3, n4, -g, b);
}

void WriteTransmissionLine(int32_t n1, int32_t n2, double length, const std::vector<double>& R,
                           const std::vector<double>& L, const std::vector<double>& C, const std::vector<double>& G,
                           const std::vector<double>& frequencies, IKNetlistBuilder* b, double minDelay)
{
    if (length < -1e-12) b->ReportMessage("Negative transmission line length not allowed in transient simulations.");
    // Only the points that every table has; without one there is no line to write.
    const size_t points = std::min({R.size(), L.size(), C.size(), G.size(), frequencies.size()});
    if (points == 0) return;
    const int32_t nodes[2] = {n1, n2};
    const double delay = std::sqrt(L[0] * C[0]) * length;
    // The delay comes from the first point only. A delay under minDelay gives one lossy lumped
    // section of the whole length.
    if (minDelay > delay) {
        b->BeginSubNetwork(2, nodes);
        WriteLossyLineSection(L[0] * length, C[0] * length, R[0] * length, G[0] * length, b);
        return;
    }
    if (IsLossless(R, G)) {
        // Lossless lines become ideal lines at a 1 GHz reference. L = 250 nH/m, C = 100 pF/m and
        // length 0.1 give Z0 = 50 and E = 2π·1e9·5e-9·0.1 = π.
        const double F = 1e9;
        b->AddIdealLine(n1, n2, std::sqrt(L[0] / C[0]), kTwoPi * F * std::sqrt(L[0] * C[0]) * length, F);
        return;
    }
    // Otherwise each common point becomes one tabulated 1-by-1 row.
    b->BeginTabulatedLine(1, nodes, length, 0);
    for (size_t i = 0; i < points; ++i) {
        double r = R[i], l = L[i], c = C[i], g = G[i];
        double* rows[4] = {&r, &l, &c, &g};
        b->AddLinePoint(frequencies[i], &rows[0], &rows[1], &rows[2], &rows[3]);
    }
    b->EndTabulatedLine();
}

void WriteIdealLine(int32_t n1, int32_t n2, double Z0, double E, double F, double fmax, IKNetlistBuilder* b)
{
    const double w = kTwoPi * F;
    // tau is the line's delay. With fmax = 1e9, t = 50 ps. E = 0.1 at F = 1e9 gives tau ≈ 15.9 ps,
    // so the line is lumped, with Z0 = 50 giving L ≈ 0.80 nH and C ≈ 0.32 pF.
    const double tau = w > 0 ? E / w : 1e-12;
    const double t = fmax > 0 ? 1.0 / (20 * fmax) : 1e-12;
    // Without a reference frequency the lumped values cannot be formed: the line stays ideal.
    if (t > tau && w > 0)
        WriteLumpedLine(n1, n2, E * Z0 / w, E / (w * Z0), b);
    else
        b->AddIdealLine(n1, n2, Z0, E, F);
}

void EvenOddToRLGC(double f, double Ze, double Zo, const complex* gammaE, const complex* gammaO, double** R,
                   double** L, double** G, double** C)
{
    EvenOdd(f, Ze, Zo, gammaE, gammaO, R, L, G, C);
}

void EvenOddToRLGC(double f, const complex& Ze, const complex& Zo, const complex* gammaE, const complex* gammaO,
                   double** R, double** L, double** G, double** C)
{
    EvenOdd(f, Ze, Zo, gammaE, gammaO, R, L, G, C);
}

void WriteTransformer(const int32_t* nodes, double N, IKNetlistBuilder* b)
{
    WriteElement(b, "XFMR", 4, nodes, "N", N);
}

void WriteIdealDelay(const int32_t* nodes, double delay, IKNetlistBuilder* b, double scale)
{
    b->BeginElement("IDEAL_DELAY", 4, nodes);
    b->SetRealParam("DELAY", delay);
    b->SetRealParam("SCALE", scale);
    b->EndElement();
}

void WriteVoltageSummer(const int32_t* nodes, IKNetlistBuilder* b)
{
    b->BeginElement("VOLTAGE_SUMMER", 6, nodes);
    b->EndElement();
}

// Six nodes with exactly two coefficients. The current summer below takes eight nodes and four
// coefficients.
void WriteVoltageSummer2(const int32_t* nodes, const double* coefficients, IKNetlistBuilder* b)
{
    b->BeginElement("VOLTAGE_SUMMER2", 6, nodes);
    b->SetRealVectorParam("COEF", coefficients, 2);
    b->EndElement();
}

void WriteCurrentSummer2(const int32_t* nodes, const double* coefficients, IKNetlistBuilder* b)
{
    b->BeginElement("CURRENT_SUMMER2", 8, nodes);
    b->SetRealVectorParam("COEF", coefficients, 4);
    b->EndElement();
}

// Consecutive ports are chained by shorts (1–2, 2–3, …). n = 1 writes an empty network.
void WriteThrough(IKNetlistBuilder* b, int32_t n)
{
    const std::vector<int32_t> ports = PortNodes(n);
    b->BeginNetwork(n, ports.data());
    for (int32_t i = 2; i <= n; ++i) b->AddShort(i - 1, i);
    b->EndNetwork();
}

void CollectPoles(const std::vector<complex>& poles, std::vector<complex>& out)
{
    // Both tests are relative, so a pole whose imaginary part is at most 1e-5 times its real part
    // is stored as purely real.
    auto nearlyReal = [](const complex& p) { return std::fabs(p.imag()) <= 1e-5 * std::fabs(p.real()); };
    auto close = [](double a, double b) { return std::fabs(a - b) <= 1e-5 * (std::fabs(a) + std::fabs(b)); };
    for (size_t k = 0; k < poles.size(); ++k) {
        const complex& p = poles[k];
        if (nearlyReal(p)) {
            out.emplace_back(p.real(), 0.0);
            continue;
        }
        const complex c = conj(p);
        // The first pole is always kept, and poles already in out from before the call count as
        // pairs too. {-1+2j, -1-2j} keeps only -1+2j.
        const bool paired = k > 0 && std::any_of(out.begin(), out.end(), [&](const complex& q) {
                                return close(q.real(), c.real()) && close(q.imag(), c.imag());
                            });
        if (!paired) out.push_back(p);
    }
}

}  // namespace qvn
