/*
 * Converts host parameter values into KVarData, reads KVarData back as numbers, and compares and
 * prints it. Assign and AssignParameter clear the value and then read the host's type code,
 * choosing a scalar or an array payload. The To* conversions return zero for types they do not
 * cover. Equality compares reals by relative tolerance and integers exactly, and a multi-element
 * value never compares equal. The stream operator writes element 0 of a value; Write adds quotes
 * around text.
 */
#include "netlist/vardata.h"

#include <cmath>
#include <ostream>

#include "foundation/convert.h"
#include "foundation/numeric.h"
#include "qvn/netitem.h"
#include "qvn/params.h"
#include "qvn/paramdef.h"

namespace qvn {

// A function-local static is initialised on first call, and C++ makes that initialisation
// thread-safe.
const KVarData& InvalidVarData()
{
    // Built on first use: no static constructor at load.
    static const KInvalidVarData s_Invalid;
    return s_Invalid;
}

// Tolerance is relative to the magnitude of the sum: 1 and 1.0000005 differ by 5e-7, within 2e-6,
// so they are equal. Two zeros are equal, but 1e-9 and -1e-9 are not, since their sum is 0.
bool RelEqual(double a, double b, double tolerance) { return std::fabs(a - b) <= std::fabs(a + b) * tolerance; }

}  // namespace qvn

using qvn::complex;

namespace {
constexpr double kRelTolerance = 1e-6;
bool IsIntegerCode(uint32_t code) { return code == KVarData::kInteger || code == KVarData::kInteger2; }

// Fills an empty array with count elements read one by one, each preset to zero.
template <class T, class Read>
void ReadElements(SimpleDataArray<T>& to, int32_t count, Read read)
{
    // Each element starts at zero, so a read that fails leaves 0 in that slot.
    to.Init();
    to.Allocate(count);
    for (int32_t i = 0; i < count; ++i) {
        T v{};
        read(i, &v);
        to[i] = v;
    }
}
}  // namespace

KVarData::KVarData(const complex& value)
{
    Reset();
    *this = value;
}

KVarData& KVarData::operator=(const complex& value)
{
    Clear();
    // Unlike Assign, a single complex set here carries the array flag, as a one-element array.
    m_Type = kComplex | kArrayFlag;
    const KComplexPair p = qvn::ToPair(value);
    m_P.complexes.Assign(1, &p);
    return *this;
}

void KVarData::Assign(IKNetlistParam* param)
{
    Clear();
    if (!param) return;
    int32_t code = 0;
    param->GetValueType(&code);
    // The host's word is kept but for its array flag, which only an array built here may
    // carry: a scalar under the flag would be freed as an array.
    m_Type = static_cast<uint32_t>(code) & ~kArrayFlag;
    int32_t count = 0;
    param->GetCount(&count);
    const uint32_t type = GetType();
    // For example, a real parameter of count 3 becomes a 3-element array of doubles; a count of 0
    // or 1 takes the scalar path below.
    if (count >= 2 && (type == kReal || type == kInteger || type == kComplex)) {
        SetArray(true);
        // Every element of the host's array, complex ones too: a read at index 0 alone
        // would drop the rest.
        if (type == kComplex)
            ReadElements(m_P.complexes, count, [param](int32_t i, KComplexPair* v) {
                param->GetComplex(i, reinterpret_cast<complex*>(v));
            });
        else if (type == kReal)
            ReadElements(m_P.reals, count, [param](int32_t i, double* v) { param->GetDouble(i, v); });
        else
            ReadElements(m_P.ints, count, [param](int32_t i, int32_t* v) { param->GetInt(i, v); });
        return;
    }
    // A text is read once whatever the count, so that it always has its characters; a
    // complex value of at most one element is one element without the array flag.
    switch (type) {
    // Element 0 only; a count of 0 still performs the read.
    case kReal: param->GetDouble(0, &m_P.d); break;
    case kInteger:
    case kInteger2: param->GetInt(0, &m_P.i); break;
    case kText: {
        const char* text = nullptr;
        param->GetString(0, &text);
        const uint32_t word = m_Type;
        SetText(text);
        m_Type = word;  // keeps the host's invalid mark
        break;
    }
    case kComplex: {
        KComplexPair c{0.0, 0.0};
        param->GetComplex(0, reinterpret_cast<complex*>(&c));
        m_P.complexes.Init();
        m_P.complexes.Assign(1, &c);
        break;
    }
    default: break;  // no payload of its own, so no array either
    }
}

void KVarData::AssignParameter(IKParameterData* param, int index)
{
    if (!param) return;
    int32_t type = 0;
    param->GetType(&type);
    // The origin index reads the first row and column of a sweepable value.
    const KSweepIndex origin(0, 0);
    switch (type) {
    case IKParamDef::Real: {
        double v = 0.0;
        param->GetReal(origin, &v);
        *this = v;
        break;
    }
    case IKParamDef::Integer:
    case IKParamDef::Enumeration: {
        int32_t v = 0;
        param->GetInt(origin, &v);
        *this = static_cast<int>(v);
        break;
    }
    case IKParamDef::String:
    case IKParamDef::ElementName:
    case IKParamDef::InfoString:
    case IKParamDef::FileName: {
        const wchar_t* text = nullptr;
        param->GetString(&text);
        // The wide host text is narrowed before assignment; a null text is passed to the narrowing
        // unchanged.
        qvn::KNarrowFromWide narrow(text);
        *this = static_cast<const char*>(narrow);
        break;
    }
    case IKParamDef::Complex: {
        complex c(0.0, 0.0);
        param->GetCmplx(origin, &c);
        *this = c;
        break;
    }
    case IKParamDef::RealVector: {
        int32_t n = 0;
        param->GetNumbRows(&n);
        Clear();
        double v = 0.0;
        // With n == 4 and index 2, row 2 becomes a scalar real; with n == 4 and index -1, all four
        // rows become an array; n <= 0 gives an empty real array.
        if (n == 1) {
            param->GetReal(origin, &v);
            *this = v;
        } else if (n >= 2 && index >= 0) {
            param->GetReal(KSweepIndex(index, 0), &v);
            *this = v;
        } else {
            m_Type = kReal | kArrayFlag;
            m_P.reals.Init();
            m_P.reals.Allocate(n > 0 ? n : 0);
            for (int32_t i = 0; i < n; ++i) {
                v = 0.0;
                param->GetReal(KSweepIndex(i, 0), &v);
                m_P.reals[i] = v;
            }
        }
        break;
    }
    // The interface value comes through the extended interface, whose reference is released right
    // after the read.
    case 11: {
        // A parameter without the extended interface gives a null interface value.
        IKParameterDataEx* ex = nullptr;
        Clear();
        SetType(kInterface);
        if (SUCCEEDED(param->QueryInterface(qvn::kIID_IKParameterDataEx, reinterpret_cast<void**>(&ex))) && ex) {
            ex->GetInterfaceValue(&m_P.unknown);
            ex->Release();
        }
        break;
    }
    default: break;
    }
}

double KVarData::ToDouble() const
{
    const uint32_t t = GetType();
    // Complex, text and other types give 0.0, not a part of their value.
    if (IsIntegerCode(t)) return m_P.i;
    if (t == kReal) return m_P.d;
    return 0.0;
}

int KVarData::ToInt() const
{
    const uint32_t t = GetType();
    if (IsIntegerCode(t)) return m_P.i;
    // Truncates toward zero through TruncateToInt32.
    if (t == kReal) return qvn::TruncateToInt32(m_P.d);
    return 0;
}

complex KVarData::ToComplex() const
{
    const uint32_t t = GetType();
    if (IsIntegerCode(t)) return complex(m_P.i, 0.0);
    if (t == kReal) return complex(m_P.d, 0.0);
    // A complex with no elements falls through to zero.
    if (t == kComplex && m_P.complexes.count > 0) return qvn::ToComplexValue(m_P.complexes[0]);
    return complex(0.0, 0.0);
}

KVarData KVarData::RealPart() const
{
    int32_t count = 0;
    GetCount(&count);
    const uint32_t t = GetType();
    // Arrays and empty values give an invalid result before the type is considered.
    if (count != 1) return KInvalidVarData();
    if (IsIntegerCode(t)) return KVarData(static_cast<int>(m_P.i));
    if (t == kReal) return KVarData(m_P.d);
    if (t == kComplex) return KVarData(ToComplex().real());
    return KInvalidVarData();
}

KVarData KVarData::ImagPart() const
{
    if (GetType() == kComplex) return KVarData(ToComplex().imag());
    // Every non-complex type, an invalid one included, yields the integer 0.
    return KVarData(0);
}

bool KVarData::operator==(double x) const
{
    const uint32_t t = GetType();
    if (t == kReal) return qvn::RelEqual(m_P.d, x, kRelTolerance);
    // An integer must match exactly; only a real value uses the tolerance.
    if (IsIntegerCode(t)) return static_cast<double>(m_P.i) == x;
    return false;
}

bool KVarData::operator==(int n) const
{
    const uint32_t t = GetType();
    if (IsIntegerCode(t)) return m_P.i == n;
    if (t == kReal) return qvn::RelEqual(m_P.d, n, kRelTolerance);
    return false;
}

bool KVarData::operator==(const char* text) const
{
    if (GetType() != kText) return false;
    // A null text on either side compares as the empty string.
    const char* mine = m_P.text.data ? m_P.text.data : "";
    return std::strcmp(mine, text ? text : "") == 0;
}

bool KVarData::operator==(const complex& c) const
{
    if (GetType() != kComplex || m_P.complexes.count < 1) return false;
    // Exact comparison of the first element, with no tolerance.
    return m_P.complexes[0].re == c.real() && m_P.complexes[0].im == c.imag();
}

bool KVarData::operator==(const KVarData& other) const
{
    int32_t a = 0, b = 0;
    GetCount(&a);
    other.GetCount(&b);
    // A value whose element count is not 1, on either side, never compares equal.
    if (a != 1 || b != 1) return false;
    if (IsValid() != other.IsValid()) return false;
    const uint32_t ta = GetType(), tb = other.GetType();
    if (ta == tb) {
        switch (ta) {
        case kReal: return qvn::RelEqual(m_P.d, other.m_P.d, kRelTolerance);
        case kInteger:
        case kInteger2: return m_P.i == other.m_P.i;
        case kComplex: return other == ToComplex() && m_P.complexes.count > 0;
        case kText: return *this == other.TextPayload();
        default: return false;
        }
    }
    // Across types, only a real against either integer code can be equal, and then within
    // tolerance.
    if ((ta == kReal && IsIntegerCode(tb)) || (tb == kReal && IsIntegerCode(ta)))
        return qvn::RelEqual(ToDouble(), other.ToDouble(), kRelTolerance);
    return false;
}

bool KVarData::IsUnset() const
{
    // An invalid value counts as unset; a value with any count other than 1 never does.
    if (!IsValid()) return true;
    int32_t count = 0;
    GetCount(&count);
    if (count != 1) return false;
    switch (GetType()) {
    // Only these exact sentinels mark a real or a kInteger as unset; kInteger2 never counts as
    // unset.
    case kReal: return m_P.d == 1.7976931348623157e308;
    case kInteger: return m_P.i == 2147483647;
    case kText: return !m_P.text.data || !m_P.text.data[0];
    default: return false;
    }
}

std::ostream& operator<<(std::ostream& out, const KVarData& value)
{
    switch (value.GetType()) {
    case KVarData::kReal: {
        double d = 0.0;
        // Writes element 0 only, read through the Get accessors.
        value.GetDouble(0, &d);
        out << d;
        break;
    }
    case KVarData::kComplex: {
        complex c;
        value.GetComplex(0, &c);
        out << "(" << c.real() << "," << c.imag() << ")";
        break;
    }
    case KVarData::kInteger:
    case KVarData::kInteger2: {
        int32_t i = 0;
        value.GetInt(0, &i);
        out << i;
        break;
    }
    case KVarData::kText: {
        const char* text = nullptr;
        value.GetString(0, &text);
        if (text) out << text;
        break;
    }
    // Invalid and other types write nothing.
    default: break;
    }
    return out;
}

void KVarData::Write(std::ostream& out) const
{
    // Only text is quoted; numbers are written as operator<< gives them.
    const bool quoted = GetType() == kText;
    if (quoted) out << "\"";
    out << *this;
    if (quoted) out << "\"";
}
