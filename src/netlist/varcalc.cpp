/*
 * Arithmetic and functions on KVarData. Each operand, whether KVarData, int, double, complex or
 * text, is wrapped in an Operand that records its kind, its numeric views and a writer for its
 * text form. Combine then picks the first kind that applies, in this order: invalid, text,
 * complex, real, integer. The binary operators go through Binary, the compound ones through
 * Compound, and the functions dispatch on the argument's type, rebuilding the expression text when
 * given a text.
 */
#include "netlist/varcalc.h"

#include <cmath>
#include <sstream>

#include "foundation/numeric.h"

using qvn::complex;

namespace {

// What each kind of operand answers to the rule of the operators.
struct Operand {
    // The flags drive Combine's order of precedence; c, d and i are the value widened or truncated
    // to each numeric kind.
    bool valid, text, cmplx, real, integer;
    complex c;
    double d;
    int32_t i;
    void (*write)(std::ostream&, const void*);
    // Points at the caller's argument, so an Operand must not outlive it; Binary and Compound use
    // it only inside Combine.
    const void* self;
};

void WriteInt(std::ostream& o, const void* p) { o << *static_cast<const int*>(p); }
void WriteDouble(std::ostream& o, const void* p) { o << *static_cast<const double*>(p); }
void WriteComplex(std::ostream& o, const void* p)
{
    const complex& c = *static_cast<const complex*>(p);
    o << "(" << c.real() << "," << c.imag() << ")";
}
void WriteText(std::ostream& o, const void* p)
{
    // A null text writes nothing.
    if (const char* t = *static_cast<const char* const*>(p)) o << t;
}
void WriteVar(std::ostream& o, const void* p) { o << *static_cast<const KVarData*>(p); }

Operand Of(const int& v) { return {true, false, false, false, true, complex(v, 0.0), double(v), v, WriteInt, &v}; }
Operand Of(const double& v)
{
    return {true, false, false, true, false, complex(v, 0.0), v, qvn::TruncateToInt32(v), WriteDouble, &v};
}
Operand Of(const complex& v)
{
    // The integer view truncates only the real part.
    return {true, false, true, false, false, v, v.real(), qvn::TruncateToInt32(v.real()), WriteComplex, &v};
}
Operand Of(const char* const& v) { return {true, true, false, false, false, complex(), 0.0, 0, WriteText, &v}; }
Operand OfVar(const KVarData& v)
{
    const uint32_t t = v.GetType();
    // Both integer codes count as integer; a valid value of any other type sets no kind flag, so
    // Combine returns false for it.
    return {v.IsValid(),
            t == KVarData::kText,
            t == KVarData::kComplex,
            t == KVarData::kReal,
            t == KVarData::kInteger || t == KVarData::kInteger2,
            v.ToComplex(),
            v.ToDouble(),
            qvn::TruncateToInt32(v.ToDouble()),
            WriteVar,
            &v};
}
Operand Of(const KVarData& v) { return OfVar(v); }

// Integer quotients that the division cannot represent give an invalid value.
bool IntQuotient(int32_t a, int32_t b, int32_t& q)
{
    // Rejects division by zero and INT32_MIN / -1, whose quotient does not fit in 32 bits.
    if (b == 0 || (a == INT32_MIN && b == -1)) return false;
    q = a / b;
    return true;
}

// Keeps the low 32 bits of the wide result, so 2147483647 + 1 gives -2147483648.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Applies the rule; false when no kind of result applies, so that a compound operator keeps
// its value.
bool Combine(const Operand& a, const Operand& b, char sign, KVarData& result)
{
    // Invalid wins over every other kind, even text.
    if (!a.valid || !b.valid) {
        result = KInvalidVarData();
        return true;
    }
    // For example, a text "a" times the integer 2 gives the text "(a*2)"; a text KVarData is
    // written without quotes.
    if (a.text || b.text) {
        std::ostringstream s;
        s << "(";
        a.write(s, a.self);
        s << sign;
        b.write(s, b.self);
        s << ")";
        result = s.str();
        return true;
    }
    // An integer or a real beside a complex is widened through its c view.
    if (a.cmplx || b.cmplx) {
        complex r;
        switch (sign) {
        case '+': r = a.c + b.c; break;
        case '-': r = a.c - b.c; break;
        case '*': r = a.c * b.c; break;
        default: r = a.c / b.c; break;
        }
        result = r;
        return true;
    }
    // Mixed int and real use the real path, so 3 + 0.5 gives 3.5.
    if (a.real || b.real) {
        double r;
        switch (sign) {
        case '+': r = a.d + b.d; break;
        case '-': r = a.d - b.d; break;
        case '*': r = a.d * b.d; break;
        // Real division by zero is left to IEEE arithmetic rather than made invalid.
        default: r = a.d / b.d; break;
        }
        result = r;
        return true;
    }
    // Sums, differences and products are formed in 64 bits and then wrapped to 32.
    if (a.integer || b.integer) {
        int32_t r = 0;
        switch (sign) {
        case '+': r = Wrap(int64_t(a.i) + b.i); break;
        case '-': r = Wrap(int64_t(a.i) - b.i); break;
        case '*': r = Wrap(int64_t(a.i) * b.i); break;
        default:
            if (!IntQuotient(a.i, b.i, r)) {
                result = KInvalidVarData();
                return true;
            }
            break;
        }
        result = static_cast<int>(r);
        return true;
    }
    return false;
}

template <class A, class B>
KVarData Binary(const A& a, const B& b, char sign)
{
    KVarData result;
    // When no kind applies, the result stays a default-constructed KVarData.
    Combine(Of(a), Of(b), sign, result);
    return result;
}

KVarData Compound(KVarData& v, const KVarData& b, char sign)
{
    // Copies both operands first, because Combine writes into v, which may alias b as in x += x.
    const KVarData a(v);  // v may be b itself
    const KVarData copyB(b);
    Combine(OfVar(a), OfVar(copyB), sign, v);
    return v;
}

// "(", then each part's text form with the separators between them, then ")".
template <class... Parts>
KVarData Expression(const Parts&... parts)
{
    // Parts are written with their stream operators, so text KVarData appears unquoted.
    std::ostringstream s;
    s << "(";
    (s << ... << parts);
    s << ")";
    return KVarData(s.str());
}

template <class Real, class Cmplx>
KVarData Function(const KVarData& x, const char* name, Real realFn, Cmplx complexFn)
{
    if (!x.IsValid()) return KInvalidVarData();
    // For example, cos of the text x gives "(cos(x))".
    if (x.GetType() == KVarData::kText) return Expression(name, "(", x, ")");
    if (x.GetType() == KVarData::kComplex) return KVarData(complexFn(x.ToComplex()));
    return KVarData(realFn(x.ToDouble()));
}

}  // namespace

// The comma operator discards Compound's copy and returns the object itself.
KVarData& KVarData::operator+=(const KVarData& b) { return Compound(*this, b, '+'), *this; }
KVarData& KVarData::operator-=(const KVarData& b) { return Compound(*this, b, '-'), *this; }
KVarData& KVarData::operator*=(const KVarData& b) { return Compound(*this, b, '*'), *this; }
KVarData& KVarData::operator/=(const KVarData& b) { return Compound(*this, b, '/'), *this; }

#define QVN_VARCALC_DEFINE(op, sign)                                                                             \
    KVarData operator op(const KVarData& a, double b) { return Binary(a, b, sign); }                              \
    KVarData operator op(const KVarData& a, int b) { return Binary(a, b, sign); }                                 \
    KVarData operator op(const KVarData& a, const complex& b) { return Binary(a, b, sign); }                      \
    KVarData operator op(const KVarData& a, const char* b) { return Binary(a, b, sign); }                         \
    KVarData operator op(const KVarData& a, const std::string& b) { return Binary(a, b.c_str(), sign); }          \
    KVarData operator op(double a, const KVarData& b) { return Binary(a, b, sign); }                              \
    KVarData operator op(int a, const KVarData& b) { return Binary(a, b, sign); }                                 \
    KVarData operator op(const char* a, const KVarData& b) { return Binary(a, b, sign); }                         \
    KVarData operator op(const complex& a, const KVarData& b) { return Binary(a, b, sign); }                      \
    KVarData operator op(const std::string& a, const KVarData& b) { return Binary(a.c_str(), b, sign); }          \
    KVarData operator op(const KVarData& a, const KVarData& b) { return Binary(a, b, sign); }
// Each operator has eleven overloads; the std::string forms pass their c_str to Binary.
QVN_VARCALC_DEFINE(+, '+')
QVN_VARCALC_DEFINE(-, '-')
QVN_VARCALC_DEFINE(*, '*')
QVN_VARCALC_DEFINE(/, '/')
#undef QVN_VARCALC_DEFINE

KVarData cos(const KVarData& x)
{
    return Function(x, "cos", [](double d) { return std::cos(d); }, [](const complex& c) { return qvn::cos(c); });
}
KVarData sin(const KVarData& x)
{
    return Function(x, "sin", [](double d) { return std::sin(d); }, [](const complex& c) { return qvn::sin(c); });
}
KVarData sqrt(const KVarData& x)
{
    return Function(x, "sqrt", [](double d) { return std::sqrt(d); }, [](const complex& c) { return qvn::sqrt(c); });
}

KVarData pow(const KVarData& base, const KVarData& exponent)
{
    if (!base.IsValid() || !exponent.IsValid()) return KInvalidVarData();
    if (base.GetType() == KVarData::kText || exponent.GetType() == KVarData::kText)
        return Expression("pow(", base, ",", exponent, ")");
    if (base.GetType() == KVarData::kComplex || exponent.GetType() == KVarData::kComplex)
        return KVarData(qvn::pow(base.ToComplex(), exponent.ToComplex()));
    // Two integers produce a real result.
    return KVarData(std::pow(base.ToDouble(), exponent.ToDouble()));
}

KVarData real(const KVarData& x)
{
    if (!x.IsValid()) return KInvalidVarData();
    // The text form multiplies by the complex one, so x gives "(re(x*(1,0)))".
    if (x.GetType() == KVarData::kText) return Expression("re(", x, "*(1,0))");
    if (x.GetType() == KVarData::kComplex) return KVarData(x.ToComplex().real());
    return KVarData(x.ToDouble());
}

KVarData MakeComplex(const KVarData& re, const KVarData& im)
{
    if (!re.IsValid() || !im.IsValid()) return KInvalidVarData();
    if (re.GetType() == KVarData::kText || im.GetType() == KVarData::kText)
        return Expression(re, ",", im);
    return KVarData(complex(re.ToDouble(), im.ToDouble()));
}
