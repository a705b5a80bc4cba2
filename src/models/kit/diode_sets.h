// The value sets that the device models write into the host's SDIODE elements, by host
// parameter index from 1 up, and the one routine that turns a set and a model's inputs
// into the doubles to write.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace qvn::kit {

// Which component setter takes an index: the host reads the integer ones as integers.
enum class Setter : uint8_t { Real, Integer };

// How an entry's value is formed from a model's inputs.
enum class Rule : uint8_t {
    Constant,     // value
    ScaledFemto,  // (s * value) * 1e-15: two roundings, the whole coefficient first
    Cubic,        // P(x)
    CubicFemto,   // P(x) * 1e-15
    SeriesR,      // R as the model gives it
    ZeroBiasC,    // C as the model gives it, in farads
    Scaled,       // s * value, one rounding, no factor
};

struct Cubic {
    double c3, c2, c1, c0;
};

struct DiodeEntry {
    Setter setter;
    Rule rule;
    double value;         // the constant, or the whole coefficient of a scaled entry
    const Cubic* cubic;   // the cubic rules only
};

// Entry k is host parameter k + 1; index 0 ("ID") is never part of a set.
struct DiodeSet {
    std::span<const DiodeEntry> entries;
};

// The MMIC sets: H with a scale s, L with a size x.
extern const DiodeSet SDiode71H;
extern const DiodeSet SDiode71L;
// The H set on the nonlinear transmission lines: index 6 is s * 1.61 instead of 3.0.
extern const DiodeSet SDiode71HLine;
// The crestaligne sets: the forward I and L sets take R (index 6) and C (index 9); the
// others are fixed.
extern const DiodeSet SDiode61I;
extern const DiodeSet SDiode61IRev;
extern const DiodeSet SDiode61L;
extern const DiodeSet SDiode61LRev;
extern const DiodeSet SDiode61DIC03;
extern const DiodeSet SDiode61DIC04;

inline constexpr int kMaxDiodeParams = 71;

struct DiodeInputs {
    double constant = 0.0;  // scale s or size x
    double r = 0.0;
    double c = 0.0;
};

struct DiodeValues {
    int32_t count = 0;
    std::array<double, kMaxDiodeParams> values{};  // values[k] for host index k + 1
};

// Worked out once per parameter-setting call and written to every diode of that use.
DiodeValues EvaluateDiodeSet(const DiodeSet& set, const DiodeInputs& inputs);

}  // namespace qvn::kit
