// Writers of small circuits into the host's netlist builder, kept beside the extractor service
// for fitted circuits to be built from: single elements (resistor with temperature, controlled
// sources, coupled inductors, transformer, delay, summers), lumped and distributed lines, a
// conductance network, conversions of line data into per-unit-length R, L, G and C, and the
// square-matrix helpers they use. Nothing here keeps state.
//
// Real matrices here are tables of row pointers indexed from 0; the conductance network takes
// the library's one-based complex matrix.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/complex.h"
#include "foundation/matrix.h"
#include "qvn/netbuilder.h"

namespace qvn {

// n row pointers and n rows of n values each; FreeSquareMatrix takes a null table.
void AllocSquareMatrix(double*** place, int32_t n);
void FreeSquareMatrix(double** table, int32_t n);

// M[i][j] from A (and B), given row after row, n by n.
void FillMatrixFromFloats(double** M, double s, const float* A, int32_t n);
void FillMatrixFromDoubles(double** M, double s, const double* A, int32_t n);
void FillMatrixFromFloatPair(double** M, double s, const float* A, const float* B, int32_t n);
void ScaleMatrix(double** M, int32_t n, double s);

// True when d / c exceeds the time a wave needs to cross the length a at permittivity e.
bool IsShortLine(double a, double e, double c, double d);
// True when no value of R and none of G is above 1e-9.
bool IsLossless(const std::vector<double>& R, const std::vector<double>& G);

void WriteLumpedLine(int32_t n1, int32_t n2, double L, double C, IKNetlistBuilder* b);
void WriteLineSection(double L, double C, double R, IKNetlistBuilder* b);
void WriteLossyLineSection(double L, double C, double R, double G, IKNetlistBuilder* b);
void WriteRest(IKNetlistBuilder* b, double R, int32_t n1, int32_t n2);
// nodes holds 2n nodes; K is n by n, only its upper triangle is written.
void WriteCoupledInductors(IKNetlistBuilder* b, const int32_t* nodes, int32_t n, const double* L, double** K,
                           const double* R);
// R, L and C per unit length, n by n; C with the negative couplings off the diagonal.
void WriteCoupledLineSection(double** R, double** L, double** C, double length, int32_t n, IKNetlistBuilder* b);
// The real part of Y (rows and columns 1 to n) as controlled sources.
void WriteConductanceNetwork(const KCmplxMtxData& Y, int32_t n, IKNetlistBuilder* b);

// Per-unit-length R, L, G, C of a line from its characteristic impedance and propagation constant.
void ComputeLineRLGC(double f, double length, const complex& Z0, const complex& gamma, double* R, double* L,
                     double* G, double* C);
// One point of a tabulated line that the caller has opened.
void WriteLinePoint(double f, double length, const complex* Z0, const complex* gamma, IKNetlistBuilder* b);

void WriteVCCS(int32_t n1, int32_t n2, int32_t n3, int32_t n4, double g, IKNetlistBuilder* b);
void WriteCCCS(int32_t n1, int32_t n2, int32_t n3, int32_t n4, double gain, IKNetlistBuilder* b);
void WriteVCVS(int32_t n1, int32_t n2, int32_t n3, int32_t n4, double k, IKNetlistBuilder* b);
void WriteCCVS(int32_t n1, int32_t n2, int32_t n3, int32_t n4, double k, IKNetlistBuilder* b);
void WriteGyrator(int32_t n1, int32_t n2, int32_t n3, int32_t n4, double g, IKNetlistBuilder* b);

// R, L, C, G per unit length at each frequency; the first point stands for the whole line
// where one point is used.
void WriteTransmissionLine(int32_t n1, int32_t n2, double length, const std::vector<double>& R,
                           const std::vector<double>& L, const std::vector<double>& C, const std::vector<double>& G,
                           const std::vector<double>& frequencies, IKNetlistBuilder* b, double minDelay);
// Electrical length E in radians at the reference frequency F; lumped when short against fmax.
void WriteIdealLine(int32_t n1, int32_t n2, double Z0, double E, double F, double fmax, IKNetlistBuilder* b);

// A symmetric coupled pair from its even and odd modes into 2-by-2 matrices.
void EvenOddToRLGC(double f, double Ze, double Zo, const complex* gammaE, const complex* gammaO, double** R,
                   double** L, double** G, double** C);
void EvenOddToRLGC(double f, const complex& Ze, const complex& Zo, const complex* gammaE, const complex* gammaO,
                   double** R, double** L, double** G, double** C);

void WriteTransformer(const int32_t* nodes, double N, IKNetlistBuilder* b);
void WriteIdealDelay(const int32_t* nodes, double delay, IKNetlistBuilder* b, double scale);
void WriteVoltageSummer(const int32_t* nodes, IKNetlistBuilder* b);
void WriteVoltageSummer2(const int32_t* nodes, const double* coefficients, IKNetlistBuilder* b);
void WriteCurrentSummer2(const int32_t* nodes, const double* coefficients, IKNetlistBuilder* b);
// A network of n ports all shorted together.
void WriteThrough(IKNetlistBuilder* b, int32_t n);

// Appends one pole of each conjugate pair, nearly real poles made real.
void CollectPoles(const std::vector<complex>& poles, std::vector<complex>& out);

}  // namespace qvn
