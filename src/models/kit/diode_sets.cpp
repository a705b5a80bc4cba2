/*
 * Holds the diode sets as two families of per-index tables and turns one set into the doubles a
 * diode receives at a grid point. Each table row gives one host index its setter and, for every
 * set of the family, a rule with a constant or a cubic. Column pulls one set's entries out at
 * compile time, and each DiodeSet views one such column. EvaluateDiodeSet walks a set's entries in
 * index order and EntryValue turns each into a double, so the only state per grid point is the
 * DiodeInputs the caller passes in.
 */
#include "models/kit/diode_sets.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace qvn::kit {

namespace {

// The host reads a real equal to the largest double as not given; the sets write it.
constexpr double kLargest = std::numeric_limits<double>::max();

// Each cubic is used only by SDiode71L, at the host index its name carries, evaluated at that
// set's size x. At x = 1 a cubic gives the sum of its four coefficients: kP6 gives about 3.2, and
// kP1 gives 909.9, which its PolyFemto scales to 9.099e-13.
constexpr Cubic kP1{21.4, 288.5, 533.8, 66.2};
constexpr Cubic kP6{-0.6880952381, 5.163, -11.92033333, 10.64542857};
constexpr Cubic kP9{-0.57, 3.765, 18.0, 5.11};
constexpr Cubic kP17{-0.0092714286, 0.1230166667, -0.872, 2.703104762};
constexpr Cubic kP57{-2.05, 13.62, 13.14, 11.3};

// One set's entry at one host index: value is the constant or the factor, and cubic is set only
// for the two cubic rules and is null otherwise.
struct Value {
    Rule rule;
    double value;
    const Cubic* cubic;
};

// The shorthands fill only the fields their rule reads; Femto keeps its factor whole and leaves
// the 1e-15 to EntryValue.
constexpr Value V(double v) { return {Rule::Constant, v, nullptr}; }
constexpr Value Femto(double whole) { return {Rule::ScaledFemto, whole, nullptr}; }
constexpr Value Poly(const Cubic& p) { return {Rule::Cubic, 0.0, &p}; }
constexpr Value PolyFemto(const Cubic& p) { return {Rule::CubicFemto, 0.0, &p}; }
constexpr Value kMax = V(kLargest);
// kR and kC carry no number: EntryValue returns the caller's series R and zero-bias C for them, so
// a set holding them takes its values from the DiodeUse that evaluates it.
constexpr Value kR{Rule::SeriesR, 0.0, nullptr};
constexpr Value kC{Rule::ZeroBiasC, 0.0, nullptr};
constexpr Setter kReal = Setter::Real;
constexpr Setter kInt = Setter::Integer;

// One host index of a family of sets: its setter and its value in each set.
template <size_t N>
struct Row {
    // The setter belongs to the row, so every set of a family writes a given index with the same
    // setter; only the values differ.
    Setter setter;
    Value v[N];
};

// Index by index: SDiode71H (scale s), SDiode71L (size x).
constexpr Row<2> k71[] = {
    /*  1 */ {kReal, {Femto(93.0), PolyFemto(kP1)}},
    /*  2 */ {kReal, {V(0.0), V(0.0)}},
    /*  3 */ {kReal, {V(1.0), V(1.0)}},
    /*  4 */ {kReal, {V(1.0), V(1.0)}},
    /*  5 */ {kReal, {V(1.0), V(1.0)}},
    /*  6 */ {kReal, {V(3.0), Poly(kP6)}},
    /*  7 */ {kReal, {V(1.15), V(1.35)}},
    /*  8 */ {kReal, {V(5e-14), V(5e-14)}},
    /*  9 */ {kReal, {Femto(22.0), PolyFemto(kP9)}},
    /* 10 */ {kReal, {V(0.0), V(0.0)}},
    /* 11 */ {kReal, {V(1.75), V(1.65)}},
    /* 12 */ {kReal, {V(0.0), V(0.0)}},
    /* 13 */ {kReal, {V(2.52), V(2.6)}},
    /* 14 */ {kReal, {V(0.33), V(0.33)}},
    /* 15 */ {kReal, {V(0.5), V(500.0)}},
    /* 16 */ {kReal, {V(0.5), V(0.5)}},
    /* 17 */ {kReal, {V(6.0), Poly(kP17)}},
    /* 18 */ {kReal, {V(9.4e-8), V(5.4e-5)}},
    /* 19 */ {kReal, {V(0.0), V(0.0)}},
    /* 20 */ {kReal, {V(0.0), V(0.0)}},
    /* 21 */ {kReal, {V(0.89), V(0.5162)}},
    /* 22 */ {kReal, {V(0.01), V(0.01)}},
    /* 23 */ {kReal, {V(298.15), V(298.15)}},
    /* 24 */ {kReal, {V(298.15), V(298.15)}},
    /* 25 */ {kReal, {V(0.0), V(0.0)}},
    /* 26 */ {kReal, {V(1.0), V(1.0)}},
    /* 27 */ {kReal, {V(1.0), V(1.0)}},
    /* 28 */ {kReal, {V(0.0), V(0.0)}},
    /* 29 */ {kReal, {V(1.0), V(1.0)}},
    /* 30 */ {kReal, {V(1.0), V(1.0)}},
    /* 31 */ {kInt, {V(0.0), V(0.0)}},
    /* 32 */ {kInt, {V(0.0), V(0.0)}},
    /* 33 */ {kInt, {V(0.0), V(0.0)}},
    /* 34 */ {kInt, {V(0.0), V(0.0)}},
    /* 35 */ {kReal, {V(0.0), V(0.0)}},
    /* 36 */ {kReal, {V(0.0), V(0.0)}},
    /* 37 */ {kReal, {V(0.000702), V(0.000702)}},
    /* 38 */ {kReal, {V(1108.0), V(1108.0)}},
    /* 39 */ {kReal, {V(0.0), V(0.0)}},
    /* 40 */ {kReal, {V(0.0), V(0.0)}},
    /* 41 */ {kReal, {V(0.0), V(0.0)}},
    /* 42 */ {kReal, {V(0.0), V(0.0)}},
    /* 43 */ {kReal, {V(0.0), V(0.0)}},
    /* 44 */ {kReal, {V(0.0), V(0.0)}},
    /* 45 */ {kReal, {V(0.0), V(0.0)}},
    /* 46 */ {kReal, {V(0.0), V(0.0)}},
    /* 47 */ {kReal, {V(1.0), V(1.0)}},
    /* 48 */ {kInt, {V(1.0), V(1.0)}},
    /* 49 */ {kReal, {kMax, kMax}},
    /* 50 */ {kReal, {kMax, kMax}},
    /* 51 */ {kReal, {kMax, kMax}},
    /* 52 */ {kReal, {V(0.0), V(0.0)}},
    /* 53 */ {kReal, {V(0.0), V(5e-11)}},
    /* 54 */ {kReal, {kMax, kMax}},
    /* 55 */ {kReal, {V(0.0), V(0.0)}},
    /* 56 */ {kReal, {V(0.0), V(0.0)}},
    /* 57 */ {kReal, {Femto(36.0), PolyFemto(kP57)}},
    /* 58 */ {kInt, {V(0.0), V(0.0)}},
    /* 59 */ {kInt, {V(0.0), V(0.0)}},
    /* 60 */ {kReal, {V(0.0), V(1e-17)}},
    /* 61 */ {kReal, {V(2.0), V(2.0)}},
    /* 62 */ {kReal, {V(0.0), V(0.0)}},
    /* 63 */ {kReal, {kMax, kMax}},
    /* 64 */ {kReal, {kMax, kMax}},
    /* 65 */ {kReal, {kMax, kMax}},
    /* 66 */ {kReal, {kMax, kMax}},
    /* 67 */ {kReal, {V(0.0), V(0.0)}},
    /* 68 */ {kReal, {kMax, kMax}},
    /* 69 */ {kReal, {V(0.0), V(0.0)}},
    /* 70 */ {kReal, {V(0.0), V(0.0)}},
    /* 71 */ {kReal, {V(1.0), V(1.0)}},
};

// Index by index: SDiode61I, SDiode61IRev, SDiode61L, SDiode61LRev, SDiode61DIC03, SDiode61DIC04.
constexpr Row<6> k61[] = {
    /*  1 */ {kReal, {V(1.5e-12), V(1e-14), V(2.5e-8), V(2.5e-8), V(8.5e-13), V(1.1e-7)}},
    /*  2 */ {kReal, {V(0.0), V(0.0), V(0.0), V(0.0), V(0.0), V(0.0)}},
    /*  3 */ {kReal, {V(1.0), V(1.0), V(1.0), V(1.0), V(1.0), V(1.0)}},
    /*  4 */ {kReal, {V(1.0), V(1.0), V(1.0), V(1.0), V(1.0), V(1.0)}},
    /*  5 */ {kReal, {V(1.0), V(1.0), V(1.0), V(1.0), V(1.0), V(1.0)}},
    /*  6 */ {kReal, {kR, V(0.0), kR, V(0.0), V(6.0), V(7.0)}},
    /*  7 */ {kReal, {V(1.08), V(10.5), V(1.06), V(35.0), V(1.04), V(1.04)}},
    /*  8 */ {kReal, {V(3e-12), V(0.0), V(3e-12), V(0.0), V(1e-11), V(1e-11)}},
    /*  9 */ {kReal, {kC, V(0.0), kC, V(0.0), V(2e-13), V(1.4e-13)}},
    /* 10 */ {kReal, {V(0.0), V(0.0), V(0.0), V(0.0), V(0.0), V(0.0)}},
    /* 11 */ {kReal, {V(0.7), V(0.7), V(0.7), V(0.7), V(0.8), V(0.495)}},
    /* 12 */ {kReal, {V(0.0), kMax, V(0.0), kMax, V(0.0), V(0.0)}},
    /* 13 */ {kReal, {V(0.2), V(0.2), V(0.2), V(0.2), V(0.42), V(0.2)}},
    /* 14 */ {kReal, {V(0.33), V(0.33), V(0.33), V(0.33), V(0.33), V(0.32)}},
    /* 15 */ {kReal, {V(0.5), V(0.5), V(0.5), V(0.5), V(0.5), V(0.5)}},
    /* 16 */ {kReal, {V(0.5), V(0.5), V(0.5), V(0.5), V(0.5), V(0.5)}},
    /* 17 */ {kReal, {V(10000.0), V(100000.0), V(10000.0), V(100000.0), V(4.0), V(2.0)}},
    /* 18 */ {kReal, {V(0.001), V(0.001), V(1e-6), V(0.001), V(1e-5), V(1e-5)}},
    /* 19 */ {kReal, {V(0.0), V(0.0), V(0.0), V(0.0), V(0.0), V(0.0)}},
    /* 20 */ {kReal, {V(0.0), V(0.0), V(0.0), V(0.0), V(0.0), V(0.0)}},
    /* 21 */ {kReal, {V(0.88), V(7.0), V(0.5), V(33.5), V(0.69), V(0.69)}},
    /* 22 */ {kReal, {V(2.0), V(4.0), V(2.0), V(4.0), V(2.0), V(2.0)}},
    /* 23 */ {kReal, {V(298.15), V(298.15), V(298.15), V(298.15), V(298.15), V(298.15)}},
    /* 24 */ {kReal, {V(298.15), V(298.15), V(298.15), V(298.15), V(298.15), V(298.15)}},
    /* 25 */ {kReal, {V(0.0), V(0.0), V(0.0), V(0.0), V(0.0), V(0.0)}},
    /* 26 */ {kReal, {V(1.0), V(1.0), V(1.0), V(1.0), V(1.0), V(1.0)}},
    /* 27 */ {kReal, {V(1.0), V(1.0), V(1.0), V(1.0), V(1.0), V(1.0)}},
    /* 28 */ {kReal, {V(0.0), V(0.0), V(0.0), V(0.0), V(0.0), V(0.0)}},
    /* 29 */ {kReal, {V(1.0), V(1.0), V(1.0), V(1.0), V(1.0), V(1.0)}},
    /* 30 */ {kReal, {V(1.0), V(1.0), V(1.0), V(1.0), V(1.0), V(1.0)}},
    /* 31 */ {kInt, {V(0.0), V(0.0), V(0.0), V(0.0), V(0.0), V(0.0)}},
    /* 32 */ {kInt, {V(0.0), V(0.0), V(0.0), V(0.0), V(0.0), V(0.0)}},
    /* 33 */ {kInt, {V(0.0), V(0.0), V(0.0), V(0.0), V(0.0), V(0.0)}},
    /* 34 */ {kInt, {V(0.0), V(0.0), V(0.0), V(0.0), V(0.0), V(0.0)}},
    /* 35 */ {kReal, {V(0.0), V(0.0), V(0.0), V(0.0), V(0.0), V(0.0)}},
    /* 36 */ {kReal, {V(0.0), V(0.0), V(0.0), V(0.0), V(0.0), V(0.0)}},
    /* 37 */ {kReal, {V(0.000702), V(0.000702), V(0.000702), V(0.000702), V(0.000702), V(0.000702)}},
    /* 38 */ {kReal, {V(1108.0), V(1108.0), V(1108.0), V(1108.0), V(1108.0), V(1108.0)}},
    /* 39 */ {kReal, {V(0.0), V(0.0), V(0.0), V(0.0), V(0.0), V(0.0)}},
    /* 40 */ {kReal, {V(0.0), V(0.0), V(0.0), V(0.0), V(0.0), V(0.0)}},
    /* 41 */ {kReal, {V(0.0), V(0.0), V(0.0), V(0.0), V(0.0), V(0.0)}},
    /* 42 */ {kReal, {V(0.0), V(0.0), V(0.0), V(0.0), V(0.0), V(0.0)}},
    /* 43 */ {kReal, {V(0.0), V(0.0), V(0.0), V(0.0), V(0.0), V(0.0)}},
    /* 44 */ {kReal, {V(0.0), V(0.0), V(0.0), V(0.0), V(0.0), V(0.0)}},
    /* 45 */ {kReal, {V(0.0), V(0.0), V(0.0), V(0.0), V(0.0), V(0.0)}},
    /* 46 */ {kReal, {V(0.0), V(0.0), V(0.0), V(0.0), V(0.0), V(0.0)}},
    /* 47 */ {kReal, {V(1.0), V(1000.0), V(1.0), V(1000.0), V(1.0), V(1.0)}},
    /* 48 */ {kInt, {V(1.0), V(1.0), V(1.0), V(1.0), V(1.0), V(1.0)}},
    /* 49 */ {kReal, {kMax, kMax, kMax, kMax, kMax, kMax}},
    /* 50 */ {kReal, {kMax, kMax, kMax, kMax, kMax, kMax}},
    /* 51 */ {kReal, {kMax, kMax, kMax, kMax, kMax, kMax}},
    /* 52 */ {kReal, {V(0.0), V(0.0), V(0.0), V(0.0), V(0.0), V(0.0)}},
    /* 53 */ {kReal, {kMax, kMax, V(0.0), kMax, V(0.0), V(0.0)}},
    /* 54 */ {kReal, {kMax, kMax, kMax, kMax, kMax, kMax}},
    /* 55 */ {kReal, {V(0.0), V(0.0), V(0.0), V(0.0), V(0.0), V(0.0)}},
    /* 56 */ {kReal, {V(0.0), V(0.0), V(0.0), V(0.0), V(0.0), V(0.0)}},
    /* 57 */ {kReal, {V(0.0), V(0.0), V(0.0), V(0.0), V(0.0), V(0.0)}},
    /* 58 */ {kInt, {V(0.0), V(0.0), V(0.0), V(0.0), V(0.0), V(0.0)}},
    /* 59 */ {kInt, {V(0.0), V(0.0), V(0.0), V(0.0), V(0.0), V(0.0)}},
    /* 60 */ {kReal, {V(0.0), V(0.0), V(0.0), kMax, V(0.0), V(0.0)}},
    /* 61 */ {kReal, {V(2.0), V(2.0), V(2.0), V(2.0), V(2.0), V(2.0)}},
};

// Row i of a table is host index i + 1. The assert catches a dropped or extra row, but not a row
// whose comment label is wrong.
static_assert(std::size(k71) == 71 && std::size(k61) == 61);

// Copies one column of a family into a flat entry array, pairing each row's setter with that set's
// rule, value and cubic. It runs at compile time, so the cubic pointers refer to the constants
// above.
template <size_t N, size_t Count>
constexpr std::array<DiodeEntry, Count> Column(const Row<N> (&rows)[Count], size_t column)
{
    std::array<DiodeEntry, Count> out{};
    for (size_t i = 0; i < Count; ++i) {
        const Value& v = rows[i].v[column];
        out[i] = {rows[i].setter, v.rule, v.value, v.cubic};
    }
    return out;
}

constexpr auto k71H = Column(k71, 0);
constexpr auto k71L = Column(k71, 1);
// SDiode71H with one change: entries[5], which is host index 6, becomes s * 1.61 instead of the
// constant 3.0, so scale 2 gives 3.22.
constexpr auto k71HLine = [] {
    auto entries = k71H;
    entries[5] = {kReal, Rule::Scaled, 1.61, nullptr};
    return entries;
}();
constexpr auto k61I = Column(k61, 0);
constexpr auto k61IRev = Column(k61, 1);
constexpr auto k61L = Column(k61, 2);
constexpr auto k61LRev = Column(k61, 3);
constexpr auto k61DIC03 = Column(k61, 4);
constexpr auto k61DIC04 = Column(k61, 5);

// x^3 from pow first, then x^2, then left to right; another grouping changes the last bit.
double CubicAt(const Cubic& p, double x)
{
    // c3 pairs with the cube, c2 with the square, c1 with x, and c0 is added last.
    const double cube = std::pow(x, 3.0) * p.c3;
    const double square = std::pow(x, 2.0) * p.c2;
    double t = cube + square;
    t = t + p.c1 * x;
    return t + p.c0;
}

// Constant ignores the inputs. ScaledFemto multiplies before scaling: with s = 2, Femto(93.0) at
// index 1 of SDiode71H gives 186 and then 1.86e-13. A rule outside the listed cases falls through
// to the stored value.
double EntryValue(const DiodeEntry& e, const DiodeInputs& in)
{
    switch (e.rule) {
    case Rule::Constant:
        return e.value;
    case Rule::ScaledFemto: {
        const double whole = in.constant * e.value;
        return whole * 1e-15;
    }
    case Rule::Cubic:
        return CubicAt(*e.cubic, in.constant);
    case Rule::CubicFemto:
        return CubicAt(*e.cubic, in.constant) * 1e-15;
    // For IQC01, the forward diodes get 12 here and 0.11 * 1e-12 for ZeroBiasC, as IqcDiodeUses
    // stores them and EvaluateDiodeUse forwards them.
    case Rule::SeriesR:
        return in.r;
    case Rule::ZeroBiasC:
        return in.c;
    case Rule::Scaled:
        return in.constant * e.value;
    }
    return e.value;
}

}  // namespace

// Each set views one of the column arrays above. Those arrays have static storage, so a set can be
// held by address, as DiodeUse does.
constexpr DiodeSet SDiode71H{k71H};
constexpr DiodeSet SDiode71L{k71L};
constexpr DiodeSet SDiode71HLine{k71HLine};
constexpr DiodeSet SDiode61I{k61I};
constexpr DiodeSet SDiode61IRev{k61IRev};
constexpr DiodeSet SDiode61L{k61L};
constexpr DiodeSet SDiode61LRev{k61LRev};
constexpr DiodeSet SDiode61DIC03{k61DIC03};
constexpr DiodeSet SDiode61DIC04{k61DIC04};

DiodeValues EvaluateDiodeSet(const DiodeSet& set, const DiodeInputs& inputs)
{
    DiodeValues out;
    // The count is the smaller of the set's entry count and the output's capacity. Entries beyond
    // that capacity are dropped, and values past count are not written here.
    const size_t n = set.entries.size() < out.values.size() ? set.entries.size() : out.values.size();
    out.count = static_cast<int32_t>(n);
    for (size_t i = 0; i < n; ++i) out.values[i] = EntryValue(set.entries[i], inputs);
    return out;
}

}  // namespace qvn::kit
