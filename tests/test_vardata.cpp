// Variable data: its type word, conversions, comparisons, text forms, and the arithmetic
// that gives numbers for numbers and expression texts for texts.
#include <gtest/gtest.h>

#include <sstream>

#include "netlist/varcalc.h"
#include "netlist/vardata.h"
#include "qvn/netitem.h"

namespace {

using qvn::complex;

// Renders a value through its stream operator, so tests can compare the exact text a value writes,
// such as "(1.5,-2)" for a complex.
std::string Form(const KVarData& v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}

// A host parameter that reports fixed values.
class FixedParam : public IKNetlistParam {
public:
    // The code is returned unchanged by GetValueType, and the reals serve every numeric getter by
    // index. GetString returns the same text pointer for every index without copying it, so that
    // text must outlive the parameter.
    FixedParam(int32_t code, std::vector<double> reals, const char* text = nullptr)
        : m_code(code), m_reals(std::move(reals)), m_text(text)
    {
    }
    HRESULT QVN_STDCALL GetName(const char** n) override { return *n = "P", S_OK; }
    HRESULT QVN_STDCALL Reserved1(void*) override { return E_FAIL; }
    HRESULT QVN_STDCALL GetCount(int32_t* c) override { return *c = static_cast<int32_t>(m_reals.size()), S_OK; }
    // Converts the stored real to an integer, so a real of 5.0 reads as 5.
    HRESULT QVN_STDCALL GetInt(int32_t i, int32_t* v) override { return *v = static_cast<int32_t>(At(i)), S_OK; }
    HRESULT QVN_STDCALL GetDouble(int32_t i, double* v) override { return *v = At(i), S_OK; }
    HRESULT QVN_STDCALL GetString(int32_t, const char** v) override { return *v = m_text, S_OK; }
    // Each complex element is built from the single real at that index as (r, -r). That is why
    // ElementOf can check the imaginary part, and why Form of {1.5, 2.5} shows "(1.5,-1.5)".
    HRESULT QVN_STDCALL GetComplex(int32_t i, complex* v) override { return *v = complex(At(i), -At(i)), S_OK; }
    HRESULT QVN_STDCALL GetValueType(int32_t* t) override { return *t = m_code, S_OK; }
    HRESULT QVN_STDCALL GetParamType(int32_t* t) override { return *t = 0, S_OK; }
    HRESULT QVN_STDCALL GetFlags(int32_t* f) override { return *f = 0, S_OK; }
    HRESULT QVN_STDCALL GetExtendedData(EXTENDEDDATA** d) override { return *d = nullptr, S_OK; }

private:
    // A host without a value at an index answers zero.
    double At(int32_t i) const { return i >= 0 && i < static_cast<int32_t>(m_reals.size()) ? m_reals[i] : 0.0; }

    // The type word as the host reports it, including any high bits. The tests check what the
    // value keeps of it.
    int32_t m_code;
    // Its size is the count the host reports, and its entries are what every numeric getter reads.
    std::vector<double> m_reals;
    const char* m_text;
};

// Builds an integer value and relabels it with the second integer code. The number stays v, while
// comparisons and sums see code 3 beside code 1.
KVarData Code3(int v)
{
    KVarData d(v);
    d.SetType(KVarData::kInteger2);
    return d;
}

// The default value is a valid single of code 1. The invalid value has the same code, but it is
// neither valid nor set, and Clear makes it valid.
TEST(VarData, DefaultInvalidAndClearedValues)
{
    const KVarData d;
    EXPECT_EQ(d.GetType(), 1u);
    EXPECT_EQ(d.Count(), 1);
    EXPECT_TRUE(d.IsValid());
    EXPECT_FALSE(d.IsUnset());
    KVarData invalid = KInvalidVarData();
    EXPECT_EQ(invalid.GetType(), 1u);
    EXPECT_FALSE(invalid.IsValid());
    EXPECT_TRUE(invalid.IsUnset());
    EXPECT_TRUE(invalid == qvn::InvalidVarData());
    EXPECT_FALSE(invalid == KVarData(0));
    invalid.Clear();
    EXPECT_TRUE(invalid.IsValid());
    // Clearing the local copy does not make a later InvalidVarData result valid.
    EXPECT_FALSE(qvn::InvalidVarData().IsValid());
}

// A text built by the constructor counts as an array, while SetText gives a single, yet the two
// compare equal. A null pointer becomes an empty text that reads as unset.
TEST(VarData, TextsOwnTheirCharactersAndNullIsEmpty)
{
    KVarData a("abc");
    EXPECT_EQ(a.GetType(), 4u);
    EXPECT_TRUE(a.IsArray());
    KVarData b;
    b.SetText("abc");
    EXPECT_FALSE(b.IsArray());
    EXPECT_TRUE(a == b);
    KVarData copy(a);
    const char *p = nullptr, *q = nullptr;
    a.GetString(0, &p);
    copy.GetString(0, &q);
    // Distinct pointers show that the copy allocated its own characters rather than sharing the
    // original's buffer.
    EXPECT_NE(p, q);
    // Self-assignment must keep the text intact, so the old buffer cannot be released before it is
    // read.
    a = a;
    EXPECT_TRUE(a == "abc");
    KVarData null(static_cast<const char*>(nullptr));
    EXPECT_TRUE(null == "");
    EXPECT_TRUE(null.IsUnset());
}

TEST(VarData, FilledFromHostParameters)
{
    FixedParam reals(2, {1.5, 2.5, 3.5});
    KVarData v;
    // Assign reads the count, type word and elements from the host, so three reals become a
    // three-element array that can be read back by index.
    v.Assign(&reals);
    ASSERT_TRUE(v.IsArray());
    ASSERT_EQ(v.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        double d = 0;
        v.GetDouble(i, &d);
        EXPECT_EQ(d, 1.5 + i);
    }
    FixedParam one(2, {7.0});
    // A single value from the host becomes a non-array scalar that compares directly with a plain
    // double.
    v.Assign(&one);
    EXPECT_FALSE(v.IsArray());
    EXPECT_TRUE(v == 7.0);
    FixedParam text(4, {0.0}, "R1");
    v.Assign(&text);
    EXPECT_TRUE(v == "R1");
    EXPECT_FALSE(v.IsArray());
    // A text reported with a count above one still carries its characters.
    FixedParam texts(4, {0.0, 0.0}, "R2");
    v.Assign(&texts);
    EXPECT_TRUE(v == "R2");
    EXPECT_FALSE(v.IsUnset());
    // A complex array is no single value: never unset, written and compared by its first element.
    FixedParam complexes(8, {1.5, 2.5});
    v.Assign(&complexes);
    EXPECT_FALSE(v.IsUnset());
    EXPECT_EQ(Form(v), "(1.5,-1.5)");
    EXPECT_TRUE(v == complex(1.5, -1.5));
    // Equality with its own copy is false, so the first-element comparison shown above holds only
    // against a plain complex.
    EXPECT_FALSE(v == KVarData(v));
    // Taking the real part of a complex array gives an invalid value, whereas a single complex
    // yields its real number.
    EXPECT_FALSE(v.RealPart().IsValid());
}

// A host's type word that does not fit the values it reports: what the value keeps of it.
struct WordCase {
    const char* label;
    uint32_t word;
    std::vector<double> values;
    uint32_t code;
    bool array;
    int32_t count;
    double first;
    bool valid;
};

// Lets gtest name a failing parameter by its label instead of dumping the struct.
void PrintTo(const WordCase& c, std::ostream* out) { *out << c.label; }

// Element i as the getter of the value's code reads it; a complex element by its real part,
// its imaginary part being the negation the host reported.
double ElementOf(const KVarData& v, int32_t i)
{
    double d = 0.0;
    int32_t n = 0;
    complex z;
    // Codes outside the four numeric kinds, such as 0 and 16, read as 0.0. The rows for those
    // codes rely on this when they expect a first element of 0.0.
    switch (v.GetType()) {
    case KVarData::kReal: v.GetDouble(i, &d); return d;
    case KVarData::kInteger:
    case KVarData::kInteger2: v.GetInt(i, &n); return n;
    case KVarData::kComplex:
        v.GetComplex(i, &z);
        // A failed expectation inside this helper still fails the calling test.
        EXPECT_EQ(z.imag(), -z.real());
        return z.real();
    default: return 0.0;
    }
}

class HostTypeWord : public ::testing::TestWithParam<WordCase> {};

TEST_P(HostTypeWord, DescribesThePayloadThatWasBuilt)
{
    const WordCase& c = GetParam();
    FixedParam param(static_cast<int32_t>(c.word), c.values);
    {
        KVarData v;
        v.Assign(&param);
        EXPECT_EQ(v.GetType(), c.code);
        EXPECT_EQ(v.IsArray(), c.array);
        // ASSERT stops the case before the element loop when the count differs, so c.values is
        // never indexed beyond what the row expects.
        ASSERT_EQ(v.Count(), c.count);
        EXPECT_EQ(v.IsValid(), c.valid);
        EXPECT_EQ(ElementOf(v, 0), c.first);
        KVarData copy(v);  // a copy frees what it copied, and only that
        EXPECT_EQ(copy.TypeWord(), v.TypeWord());
        // An array holds every value the host gave, and so does its copy.
        for (int32_t i = 1; i < c.count; ++i) {
            EXPECT_EQ(ElementOf(v, i), c.values[static_cast<size_t>(i)]) << "element " << i;
            EXPECT_EQ(ElementOf(copy, i), c.values[static_cast<size_t>(i)]) << "copied element " << i;
        }
        v.Assign(&param);  // assigning again frees the first payload
        v.Clear();
        // After Clear, the whole type word is the plain integer code, so none of the host's high
        // bits survive.
        EXPECT_EQ(v.TypeWord(), static_cast<uint32_t>(KVarData::kInteger));
    }
}

// The rows show that the high bits of the host word never reach the code. A lone value becomes a
// scalar. Codes 0 and 16 ignore the values. Code 3 keeps only the first of two values. Complex and
// real arrays of several values stay arrays. The last word yields an invalid scalar that still
// holds 4.0.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostTypeWord,
    ::testing::Values(WordCase{"OneRealUnderTheArrayFlag", 0x40000002u, {7.0}, 2, false, 1, 7.0, true},
                      WordCase{"OneIntegerUnderTheArrayFlag", 0x40000001u, {5.0}, 1, false, 1, 5.0, true},
                      WordCase{"NoRealUnderTheArrayFlag", 0x40000002u, {}, 2, false, 1, 0.0, true},
                      WordCase{"NoCodeAndNoValue", 0x40000000u, {}, 0, false, 1, 0.0, true},
                      WordCase{"NoCodeAndTwoValues", 0x40000000u, {1.0, 2.0}, 0, false, 1, 0.0, true},
                      WordCase{"SecondIntegerKindIsNoArray", 0x40000003u, {4.0, 5.0}, 3, false, 1, 4.0, true},
                      WordCase{"InterfaceWithTwoValues", 0x40000010u, {1.0, 2.0}, 16, false, 1, 0.0, true},
                      WordCase{"ComplexUnderTheArrayFlag", 0x40000008u, {3.0}, 8, false, 1, 3.0, true},
                      WordCase{"OnePlainComplex", 0x8u, {3.0}, 8, false, 1, 3.0, true},
                      WordCase{"ComplexArrayKeepsTheFlag", 0x40000008u, {1.0, 2.0, 3.0}, 8, true, 3, 1.0, true},
                      WordCase{"PlainComplexArray", 0x8u, {1.0, 2.0, 3.0}, 8, true, 3, 1.0, true},
                      WordCase{"RealArrayKeepsTheFlag", 0x40000002u, {1.0, 2.0, 3.0}, 2, true, 3, 1.0, true},
                      WordCase{"PlainRealArray", 0x2u, {1.0, 2.0}, 2, true, 2, 1.0, true},
                      WordCase{"InvalidOneReal", 0xC0000002u, {4.0}, 2, false, 1, 4.0, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(VarData, ConversionsAndComparisons)
{
    // ToInt truncates toward zero, so 2.9 gives 2 and -2.9 gives -2. A real far beyond the int
    // range gives INT32_MIN.
    EXPECT_EQ(KVarData(2.9).ToInt(), 2);
    EXPECT_EQ(KVarData(-2.9).ToInt(), -2);
    EXPECT_EQ(KVarData(1e300).ToInt(), INT32_MIN);
    EXPECT_EQ(KVarData("x").ToDouble(), 0.0);
    // Comparing two values is looser than comparing a value with a raw double. The int 5 equals
    // the value 5.0000001 but not the double 5.0000001. A real 5.0000001 equals the int 5, while
    // the two integer codes never compare equal.
    EXPECT_TRUE(KVarData(5) == KVarData(5.0000001));
    EXPECT_FALSE(KVarData(5) == 5.0000001);
    EXPECT_TRUE(KVarData(5.0000001) == 5);
    EXPECT_FALSE(KVarData(5) == Code3(5));
    // Zero is not treated as close to a tiny double, yet a real zero equals the int zero.
    EXPECT_FALSE(KVarData(0.0) == 1e-12);
    EXPECT_TRUE(KVarData(0.0) == 0);
    EXPECT_TRUE(KVarData(complex(1, 2)) == complex(1, 2));
    // The largest double in a real value and INT32_MAX in a code-1 value read as unset. INT32_MAX
    // under code 3 does not, and a real array is never unset.
    EXPECT_TRUE(KVarData(1.7976931348623157e308).IsUnset());
    EXPECT_TRUE(KVarData(2147483647).IsUnset());
    EXPECT_FALSE(Code3(2147483647).IsUnset());
    const double two[] = {1.0, 2.0};
    EXPECT_FALSE(KVarData(two, 2).IsUnset());
    // A zero-length array reports a count of 0, unlike a default value, which counts 1.
    EXPECT_EQ(KVarData(two, 0).Count(), 0);
    EXPECT_EQ(Form(KVarData(complex(1.5, -2))), "(1.5,-2)");
    std::ostringstream s;
    // Write wraps a text in quotes, whereas the stream form used by Form shows texts bare, as in
    // the expression rows.
    KVarData("x").Write(s);
    EXPECT_EQ(s.str(), "\"x\"");
    EXPECT_TRUE(KVarData(complex(3, 4)).RealPart() == 3.0);
    EXPECT_FALSE(KVarData("t").RealPart().IsValid());
}

// Each result is computed when the suite is instantiated. The row then gives the expected
// validity, the code (checked only when valid) and the written form.
struct CalcCase {
    const char* label;
    KVarData result;
    uint32_t type;
    std::string form;
    bool valid;
};
void PrintTo(const CalcCase& c, std::ostream* os) { *os << c.label; }

class VarCalc : public ::testing::TestWithParam<CalcCase> {};

TEST_P(VarCalc, GivesTheRuleResult)
{
    const CalcCase& c = GetParam();
    EXPECT_EQ(c.result.IsValid(), c.valid);
    // Invalid results are not checked for a code, since their only expected form is "0".
    if (c.valid) {
        EXPECT_EQ(c.result.GetType(), c.type);
    }
    EXPECT_EQ(Form(c.result), c.form);
}

// A shared text operand. Arithmetic with it builds a parenthesised expression text instead of a
// number, with each operand written in its own form.
const KVarData kW("w");

// Integer division truncates toward zero, so 7/2 gives 3 and -7/2 gives -3. Division by zero and
// INT32_MIN / -1 give an invalid value written as "0", while INT32_MAX + 1 wraps to INT32_MIN.
// Mixing codes 3 and 1 yields code 1, and the real part of a text wraps it as "(re(w*(1,0)))".
INSTANTIATE_TEST_SUITE_P(
    Cases, VarCalc,
    ::testing::Values(CalcCase{"TextPlusInt", kW + 2, 4, "(w+2)", true},
                      CalcCase{"IntPlusText", 2 + kW, 4, "(2+w)", true},
                      CalcCase{"TextPlusReal", kW + 0.5, 4, "(w+0.5)", true},
                      CalcCase{"TextTimesComplex", kW * complex(1, 2), 4, "(w*(1,2))", true},
                      CalcCase{"Nested", (kW + 1) * 2, 4, "((w+1)*2)", true},
                      CalcCase{"IntQuotient", KVarData(7) / 2, 1, "3", true},
                      CalcCase{"NegativeQuotient", KVarData(-7) / 2, 1, "-3", true},
                      CalcCase{"RealQuotient", KVarData(7) / 2.0, 2, "3.5", true},
                      CalcCase{"IntPlusComplex", KVarData(1) + complex(0, 1), 8, "(1,1)", true},
                      CalcCase{"Code3PlusCode1", Code3(2) + KVarData(3), 1, "5", true},
                      CalcCase{"InvalidWithText", KInvalidVarData() + "w", 1, "0", false},
                      CalcCase{"DivideByZero", KVarData(1) / 0, 1, "0", false},
                      CalcCase{"MinByMinusOne", KVarData(INT32_MIN) / -1, 1, "0", false},
                      CalcCase{"Wraps", KVarData(INT32_MAX) + 1, 1, "-2147483648", true},
                      CalcCase{"CosOfZero", cos(KVarData(0)), 2, "1", true},
                      CalcCase{"CosOfText", cos(kW), 4, "(cos(w))", true},
                      CalcCase{"SqrtOfText", sqrt(kW), 4, "(sqrt(w))", true},
                      CalcCase{"Pow", pow(KVarData(2), KVarData(10)), 2, "1024", true},
                      CalcCase{"PowOfText", pow(kW, KVarData(2)), 4, "(pow(w,2))", true},
                      CalcCase{"RealOfComplex", real(KVarData(complex(3, 4))), 2, "3", true},
                      CalcCase{"RealOfText", real(kW), 4, "(re(w*(1,0)))", true},
                      CalcCase{"MakeComplex", MakeComplex(KVarData(1.5), KVarData(2)), 8, "(1.5,2)", true},
                      CalcCase{"MakeComplexText", MakeComplex(KVarData("a"), KVarData(2.0)), 4, "(a,2)", true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(VarCalc, CompoundOperatorsCombineWithThemselves)
{
    KVarData n(3);
    // Doubling 3 to 6 shows that the compound operator reads its operand before overwriting it,
    // even when both sides are the same value. A text doubles to "(w+w)".
    n += n;
    EXPECT_TRUE(n == 6);
    KVarData t("w");
    t += t;
    EXPECT_TRUE(t == "(w+w)");
    KVarData i;
    i.SetType(KVarData::kInterface);
    KVarData j(i);
    // Two interface values sum to something equal to 0, yet += keeps the left side's code of 16.
    EXPECT_TRUE((i + j) == 0);
    i += j;
    EXPECT_EQ(i.GetType(), 16u);
}

}  // namespace
