/*
 * Reads columns of a host IKTabularData table into vectors of real, complex, numeric or text
 * values, converting each cell with a KDataConverter chosen from the column's part (real, imag,
 * mag, phase or scalar), unit kind and multiplier, and the host unit code of the parameter being
 * filled. GetColumnInfo turns the table's part, multiplier and kind names into codes, and the
 * readers use these codes to pick a converter and then convert every row. Readers clear their
 * outputs first, return false with a message in error on failure, and ReadComplexColumns may also
 * leave a warning in error when it succeeds. KTabDataBlockManager holds a reference to one source
 * object and builds one DataBlock per collection item, or a single fallback block.
 */
#include "framework/tabdata.h"

#include <cmath>
#include <cstdarg>
#include <stdexcept>
#include <utility>

#include "foundation/comptr.h"
#include "foundation/textbuf.h"

namespace qvn {

namespace {

// Host unit codes of the parameters and columns.
constexpr int32_t kCodeAngle = 7;
constexpr int32_t kCodeVoltage = 9;
constexpr int32_t kCodeCurrent = 10;
constexpr int32_t kCodePower = 11;
constexpr int32_t kCodePowerLog = 12;
constexpr int32_t kCodePowerAlt = 13;
constexpr int32_t kCodeDb = 14;
constexpr int32_t kCodeScalar = 15;

// Defaults describe a plain scalar column with no complex part and the base multiplier;
// ReadComplexColumns resets a dropped second column to this.
struct ColumnInfo {
    int32_t part = kPartNone;
    int32_t code = kCodeScalar;
    UnitMultiplier mult = UMT_Base;
};

// Matches the part name without regard to case; a null or unknown name gives kPartNone, which
// means the column named no part.
int32_t PartCode(const char* name)
{
    if (!name) return kPartNone;
    static constexpr std::pair<const char*, int32_t> kParts[] = {
        {"RE", kPartReal}, {"IM", kPartImag}, {"MAG", kPartMag}, {"PHS", kPartPhase}, {"SCALAR", kPartScalar}};
    for (const auto& [text, code] : kParts)
        if (_stricmp(name, text) == 0) return code;
    return kPartNone;
}

bool ReadInfo(IKTabularData* table, int32_t column, ColumnInfo& info)
{
    return GetColumnInfo(table, column, info.part, info.code, info.mult);
}

// Covers codes 11 through 14, so Power, PowerLog, PowerAlt and Db all take the power converter.
bool IsPowerCode(int32_t code) { return code >= kCodePower && code <= kCodeDb; }
// Only dBm and dBW count as logarithmic multipliers; every converter that sees one switches to a
// type 2 (power of ten) conversion.
bool IsLogMult(UnitMultiplier mult) { return mult == UMT_dbm || mult == UMT_dbw; }

// The checks every reader starts with: the column exists; the row count.
bool CountColumns(IKTabularData* table, int32_t column, std::string& error)
{
    int32_t count = 0;
    if (FAILED(table->GetNumberCols(&count))) {
        error = "IKTabularData::GetNumberCols() failed!";
        return false;
    }
    // The column index is zero-based; any index outside [0, count) fails before column information
    // is read.
    if (column < 0 || column >= count) {
        FormatError(error, "Need at least %d data columns", column);
        return false;
    }
    return true;
}

bool CountRows(IKTabularData* table, int32_t& rows, std::string& error)
{
    rows = 0;
    // A failed call and a negative row count are treated alike, so callers can size vectors from
    // rows without further checks.
    if (FAILED(table->GetNumberRows(&rows)) || rows < 0) {
        error = "IKTabularData::GetNumberRows() failed!";
        return false;
    }
    return true;
}

// The converter of a column for a parameter of the given host code.
bool SetColumnConverter(KDataConverter& converter, const ColumnInfo& info, int32_t column, int32_t paramCode,
                        double impedance, const char* unitsText, std::string& error)
{
    // The parameter's code picks the conversion family. Voltage and power parameters may convert
    // across voltage and power through the impedance, and any other code needs the column's own
    // units to map onto a unit type. unitsText receives the one-based column as its only argument.
    if (paramCode == kCodeVoltage) {
        if (converter.SetVoltage(info.code, info.mult, impedance)) return true;
        FormatError(error, "Column %d units (%s,%s) incompatible with voltage", column + 1, HostUnitShortName(info.code),
                    GetUnitMultShortName(info.mult));
        return false;
    }
    if (IsPowerCode(paramCode)) {
        if (converter.SetPower(info.code, info.mult, impedance)) return true;
        FormatError(error, "Column %d units (%s,%s) incompatible with power", column + 1, HostUnitShortName(info.code),
                    GetUnitMultShortName(info.mult));
        return false;
    }
    if (converter.SetUnits(HostUnitToUnitType(info.code), info.mult, 10.0, 0.0, 0.0)) return true;
    FormatError(error, unitsText, column + 1);
    return false;
}

}  // namespace

// A printf-style message is formatted and replaces whatever error held before.
void FormatError(std::string& error, const char* format, ...)
{
    KTextBuffer<char, 1024, PlainHeap> text(true);
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    error = static_cast<const char*>(text);
}

const char* HostUnitShortName(int32_t hostCode) { return GetUnitTypeShortName(HostUnitToUnitType(hostCode)); }

// KDataConverter

void KDataConverter::Set(int32_t type, double offset, double scale, double add)
{
    m_Type = type;
    m_Offset = offset;
    m_Scale = scale;
    m_Add = add;
}

// Type 0 passes x through, 1 is linear, 2 is a power of ten, 3 scales the square and 4 takes a
// root. The offset is always added before scaling. For example, type 2 with offset -30 and scale
// 0.1 maps 30 dBm to 10^0 = 1. An unset type throws, so a converter must be Set before Convert is
// called.
double KDataConverter::Convert(double x) const
{
    switch (m_Type) {
    case 0: return x;
    case 1: return (x + m_Offset) * m_Scale + m_Add;
    case 2: return std::pow(10.0, (x + m_Offset) * m_Scale) + m_Add;
    case 3: return (x + m_Offset) * (x + m_Offset) * m_Scale + m_Add;
    case 4: return std::sqrt((x + m_Offset) * m_Scale) + m_Add;
    default: throw std::runtime_error("KDataConverter::Convert() Invalid scale type!");
    }
}

bool KDataConverter::SetAngle(UnitMultiplier mult)
{
    // Base and radian columns pass through unchanged. Degrees are scaled by the radians-per-degree
    // factor. Any other multiplier fails, so a column that is not an angle cannot feed a phase.
    if (mult == UMT_Base || mult == UMT_Rad) {
        Set(0, 0.0, 1.0, 0.0);
        return true;
    }
    if (mult == UMT_Deg) {
        Set(1, 0.0, 0.017453292519943295, 0.0);
        return true;
    }
    return false;
}

bool KDataConverter::SetUnits(UnitType kind, UnitMultiplier mult, double dbDivisor, double offset, double add)
{
    // A dB kind becomes a scalar read in dBW unless it is dBm. A log multiplier on another kind
    // also becomes scalar, and a voltage then uses a divisor of 20 instead of the default 10.
    if (kind == UT_dB) {
        if (mult != UMT_dbm) mult = UMT_dbw;
        kind = UT_Scalar;
    } else if (IsLogMult(mult)) {
        if (kind == UT_Voltage) dbDivisor = 20.0;
        kind = UT_Scalar;
    }
    if (kind == UT_Scalar && IsLogMult(mult)) {
        // The result is 10^((x + offset) / dbDivisor). For example, a voltage in dBm with a
        // divisor of 20 gives 10^((x - 30) / 20).
        Set(2, mult == UMT_dbm ? -30.0 : 0.0, 1.0 / dbDivisor, 0.0);
        return true;
    }
    // Kinds outside the open range (UT_Begin, UT_String), and kind and multiplier pairs the unit
    // table rejects, leave the converter unchanged and report failure.
    if (kind <= UT_Begin || kind >= UT_String || !IsValidUnit(kind, mult)) return false;
    const double factor = GetUnitScale(kind, mult);
    // When there is nothing to scale or shift, the identity conversion is used instead of a linear
    // one with factor 1.
    if (factor == 1.0 && offset == 0.0 && add == 0.0)
        Set(0, 0.0, 1.0, 0.0);
    else
        Set(1, offset, factor, add);
    return true;
}

bool KDataConverter::SetPower(int32_t code, UnitMultiplier mult, double r)
{
    // Scalar and PowerAlt columns carrying dBm or dBW are read as dB power.
    if ((code == kCodeScalar || code == kCodePowerAlt) && IsLogMult(mult)) code = kCodeDb;
    switch (code) {
    case kCodeVoltage:
        if (mult == UMT_dbm) {
            // A voltage level in dB becomes power over r: 10^((x - 30 - 10·log10 r) / 10) equals
            // 10^((x - 30) / 10) / r.
            Set(2, -30.0 - 10.0 * std::log10(r), 0.1, 0.0);
            return true;
        }
        if (mult == UMT_dbw) {
            Set(2, -10.0 * std::log10(r), 0.1, 0.0);
            return true;
        }
        if (!IsValidUnit(UT_Voltage, mult)) return false;
        {
            const double v = GetUnitScale(UT_Voltage, mult);
            // P = V²/r with V scaled first. With a scale of 1 and r = 50, a 10 V cell gives 100 ·
            // 1 / 50 = 2.
            Set(3, 0.0, v * v / r, 0.0);
        }
        return true;
    // A current column cannot yield a power or a voltage, because no impedance path is given for
    // it.
    case kCodeCurrent: return false;
    case kCodePower:
    case kCodePowerLog:
    case kCodeDb:
        // PowerLog and Db columns with no multiplier are taken to be in dBW.
        if ((code == kCodePowerLog || code == kCodeDb) && mult == UMT_Base) mult = UMT_dbw;
        if (mult == UMT_dbm) {
            Set(2, -30.0, 0.1, 0.0);
            return true;
        }
        if (mult == UMT_dbw) {
            Set(2, 0.0, 0.1, 0.0);
            return true;
        }
        return SetUnits(UT_Power, mult, 10.0, 0.0, 0.0);
    case kCodePowerAlt:
    case kCodeScalar: return SetUnits(UT_Power, mult, 10.0, 0.0, 0.0);
    default: return false;
    }
}

bool KDataConverter::SetVoltage(int32_t code, UnitMultiplier mult, double r)
{
    // Scalar columns in dB are read as voltage levels, and a Db column with no multiplier is
    // treated as dBW.
    if (code == kCodeScalar && IsLogMult(mult)) code = kCodeVoltage;
    if (code == kCodeDb && mult == UMT_Base) mult = UMT_dbw;
    switch (code) {
    case kCodeVoltage:
    case kCodeDb:
        if (mult == UMT_dbm) {
            // For voltage, a scale of 0.05 means dB/20. For example, 20 dBW gives 10^(20·0.05) =
            // 10.
            Set(2, -30.0, 0.05, 0.0);
            return true;
        }
        if (mult == UMT_dbw) {
            Set(2, 0.0, 0.05, 0.0);
            return true;
        }
        return SetUnits(UT_Voltage, mult, 10.0, 0.0, 0.0);
    case kCodeCurrent: return false;
    case kCodePower:
    case kCodePowerLog:
        if (code == kCodePowerLog && mult == UMT_Base) mult = UMT_dbw;
        if (mult == UMT_dbm) {
            // Power in dB becomes voltage through V = sqrt(P·r). Folding 10·log10 r into the
            // offset gives 10^((x + 10·log10 r - 30) / 20).
            Set(2, 10.0 * std::log10(r) - 30.0, 0.05, 0.0);
            return true;
        }
        if (mult == UMT_dbw) {
            Set(2, 10.0 * std::log10(r), 0.05, 0.0);
            return true;
        }
        if (!IsValidUnit(UT_Power, mult)) return false;
        // Type 4 gives sqrt(x · scale · r). With a scale of 1 and r = 50, 0.02 gives sqrt(1) = 1.
        Set(4, 0.0, GetUnitScale(UT_Power, mult) * r, 0.0);
        return true;
    case kCodePowerAlt:
        if (!IsValidUnit(UT_Power, mult)) return false;
        Set(4, 0.0, GetUnitScale(UT_Power, mult) * r, 0.0);
        return true;
    case kCodeScalar: return SetUnits(UT_Voltage, mult, 10.0, 0.0, 0.0);
    default: return false;
    }
}

// Codes 1 to 4 match those returned by GetDbScaleCode: 1 is dBm power, 2 is dBW power, 3 is dBW
// voltage and 4 is dBm voltage. 0 is identity. Any other code leaves the converter as it was.
void KDataConverter::SetDbScale(int32_t code)
{
    switch (code) {
    case 0: Set(0, 0.0, 1.0, 0.0); break;
    case 1: Set(2, -30.0, 0.1, 0.0); break;
    case 2: Set(2, 0.0, 0.1, 0.0); break;
    case 3: Set(2, 0.0, 0.05, 0.0); break;
    case 4: Set(2, -30.0, 0.05, 0.0); break;
    default: break;
    }
}

int32_t KDataConverter::GetDbScaleCode(int32_t hostCode, UnitMultiplier mult)
{
    // PowerLog and Db columns are always given a power scale, dBW unless the multiplier is dBm.
    // Other columns get a voltage scale only when they carry a log multiplier, and 0 otherwise.
    if (hostCode == kCodePowerLog || hostCode == kCodeDb) return mult == UMT_dbm ? 1 : 2;
    return mult == UMT_dbm ? 4 : mult == UMT_dbw ? 3 : 0;
}

// Column information

bool GetColumnInfo(IKTabularData* table, int32_t column, int32_t& part, int32_t& hostCode, UnitMultiplier& mult)
{
    int32_t count = 0;
    // Returns false for a null table, a failed column count or an index out of range, without
    // touching the outputs.
    if (!table || FAILED(table->GetNumberCols(&count)) || column < 0 || column >= count) return false;
    const char* partName = nullptr;
    const char* multName = nullptr;
    const char* kindName = nullptr;
    if (FAILED(table->GetColumnInfo(column, nullptr, &partName, &multName, &kindName))) return false;
    part = PartCode(partName);
    UnitType kind = UT_Scalar;
    UnitMultiplier m = UMT_Base;
    // Names that cannot be parsed fall back to a scalar with the base multiplier instead of
    // failing the call.
    if (!ParseUnitNames(kindName, multName, kind, m)) {
        kind = UT_Scalar;
        m = UMT_Base;
    }
    mult = m;
    hostCode = UnitTypeToHostUnit(kind);
    // An angle column with no part is taken as a phase, so it pairs with a magnitude column.
    if (part == kPartNone && hostCode == kCodeAngle) part = kPartPhase;
    return true;
}

bool GetComplexColumnSpan(IKTabularData* table, int32_t column, int32_t& next)
{
    int32_t count = 0;
    if (!table || FAILED(table->GetNumberCols(&count))) return false;
    if (column < 0 || count <= column) return false;
    // A column is read as a pair unless there is no next column or either column is marked scalar.
    // next is column + 2 for a pair and column + 1 otherwise.
    bool second = count > column + 1;
    ColumnInfo first, other;
    if (!ReadInfo(table, column, first)) return false;
    if (first.part == kPartScalar) second = false;
    if (second) {
        if (!ReadInfo(table, column + 1, other)) return false;
        if (other.part == kPartScalar) second = false;
    }
    next = second ? column + 2 : column + 1;
    return true;
}

// Fills a missing part from the other column. Two bare columns become real then imag. A bare
// column beside real becomes imag, and a bare column beside imag becomes real. A bare column
// beside mag, phase or scalar stays bare. When both parts are given, nothing changes.
void PairComplexKinds(int32_t& first, int32_t& second)
{
    auto pair = [](int32_t& bare, int32_t given, bool bothBare, int32_t& other) {
        if (bothBare) {
            bare = kPartReal;
            other = kPartImag;
        } else if (given == kPartReal) {
            bare = kPartImag;
        } else if (given == kPartImag) {
            bare = kPartReal;
        }
    };
    if (first == kPartNone)
        pair(first, second, second == kPartNone, second);
    else if (second == kPartNone)
        pair(second, first, false, first);
}

// Readers

bool ReadRealColumn(IKTabularData* table, int32_t column, int32_t paramCode, double impedance,
                    std::vector<double>& values, std::string& error)
{
    values.clear();
    error.clear();
    if (!CountColumns(table, column, error)) return false;
    ColumnInfo info;
    if (!ReadInfo(table, column, info)) {
        FormatError(error, "Could not determine column %d information", column + 1);
        return false;
    }
    int32_t rows = 0;
    if (!CountRows(table, rows, error)) return false;
    values.resize(size_t(rows));
    KDataConverter converter;
    // An angle parameter accepts only angle units, whatever the column's kind; every other
    // parameter goes through the unit and impedance converters.
    if (paramCode == kCodeAngle) {
        if (!converter.SetAngle(info.mult)) {
            FormatError(error, "Column %d must be angles", column + 1);
            return false;
        }
    } else if (!SetColumnConverter(converter, info, column, paramCode, impedance,
                                   "Column %d data units could not be interpreted", error)) {
        return false;
    }
    double value = 0.0;
    // The row loop does not check the GetData result.
    for (int32_t r = 0; r < rows; ++r) {
        table->GetData(r, column, &value);
        values[size_t(r)] = converter.Convert(value);
    }
    return true;
}

bool ReadComplexColumns(IKTabularData* table, int32_t column, int32_t paramCode, double impedance,
                        std::vector<complex>& values, std::string& error, int32_t* next, int32_t flags)
{
    values.clear();
    error.clear();
    if (!CountColumns(table, column, error)) return false;
    int32_t count = 0;
    // CountColumns has already confirmed that count is at least column + 1; the second column
    // exists only if column + 1 < count.
    table->GetNumberCols(&count);

    int32_t c1 = column, c2 = column + 1;
    bool has1 = true, has2 = c2 < count;
    ColumnInfo i1, i2;
    if (!ReadInfo(table, c1, i1)) {
        FormatError(error, "Could not determine column information for column %d", c1 + 1);
        return false;
    }
    if (has2 && !ReadInfo(table, c2, i2)) {
        FormatError(error, "Could not determine column information for column %d", c2 + 1);
        return false;
    }
    // Flag 2 reads a bare first column as a lone scalar unless the next column is marked phase or
    // imag.
    if ((flags & 2) && i1.part == kPartNone && i2.part != kPartPhase && i2.part != kPartImag) i1.part = kPartScalar;
    if (i1.part == kPartScalar) has2 = false;
    if (has2 && i2.part == kPartScalar) {
        has2 = false;
        i2 = ColumnInfo();
    }
    if (!has2) i2 = ColumnInfo();
    // A bare column followed by phase is taken as mag, and one followed by imag as real, before
    // the general pairing runs.
    if (i1.part == kPartNone && i2.part == kPartPhase) i1.part = kPartMag;
    if (i1.part == kPartNone && i2.part == kPartImag) i1.part = kPartReal;

    // Taken before pairing fills in the parts, so it records that both columns were bare; this
    // produces the warning at the end.
    const bool bothBare = has1 && has2 && i1.part == kPartNone && i2.part == kPartNone;
    PairComplexKinds(i1.part, i2.part);

    const char* mismatch = nullptr;
    switch (i1.part) {
    case kPartNone:
        if (i2.part == kPartMag) mismatch = "Column %d is mag, column %d must be phase or scalar";
        if (i2.part == kPartPhase) mismatch = "Column %d is phase, column %d must be mag or scalar";
        break;
    case kPartReal:
        if (i2.part != kPartImag) mismatch = "Column %d is real, column %d must be imag";
        break;
    case kPartImag:
        if (i2.part != kPartReal) mismatch = "Column %d is imag, column %d must be real";
        break;
    case kPartMag:
        // Flag 1 lets a magnitude column stand alone with no phase column.
        if (i2.part != kPartPhase && !((flags & 1) && !has2)) mismatch = "Column %d is mag, column %d must be phase";
        break;
    case kPartPhase:
        if (i2.part != kPartMag) mismatch = "Column %d is phase, column %d must be mag";
        break;
    default: break;
    }
    if (mismatch) {
        FormatError(error, mismatch, c1 + 1, c2 + 1);
        return false;
    }
    // The columns are swapped so that c1 always holds the real or magnitude column. For example,
    // PHS in column 3 and MAG in column 4 swap to c1 = 4 (mag) and c2 = 3 (phase).
    if (i1.part == kPartImag || i1.part == kPartPhase) {
        std::swap(c1, c2);
        std::swap(has1, has2);
        std::swap(i1, i2);
    }

    int32_t rows = 0;
    if (!CountRows(table, rows, error)) return false;
    values.resize(size_t(rows));
    KDataConverter first, second;
    const char* unitsText = "Data units could not be interpreted for column %d";
    if (has1 && !SetColumnConverter(first, i1, c1, paramCode, impedance, unitsText, error)) return false;
    // A phase column gets no unit converter here; it is converted by SetAngle below.
    if (has2 && i2.part != kPartPhase && !SetColumnConverter(second, i2, c2, paramCode, impedance, unitsText, error))
        return false;

    if (i1.part == kPartMag) {
        if (!second.SetAngle(i2.mult)) {
            FormatError(error, "Column %d angle values required, units incompatible", c2 + 1);
            return false;
        }
        // Without a magnitude column each magnitude reads as 1, and without a phase column each
        // phase reads as 0.
        double mag = 1.0, phase = 0.0;
        for (int32_t r = 0; r < rows; ++r) {
            if (has1) table->GetData(r, c1, &mag);
            if (has2) table->GetData(r, c2, &phase);
            values[size_t(r)] = polar(first.Convert(mag), second.Convert(phase));
        }
    } else {
        double a = 0.0, b = 0.0;
        for (int32_t r = 0; r < rows; ++r) {
            if (has1) table->GetData(r, c1, &a);
            if (has2) table->GetData(r, c2, &b);
            values[size_t(r)] = complex(first.Convert(a), second.Convert(b));
        }
    }
    // next points just past the columns read. For two columns, 3 and 4, it is 5 in either order.
    if (next) *next = (has2 && !has1) ? c2 + 1 : (has1 && !has2) ? c1 + 1 : (c1 > c2 ? c1 : c2) + 1;

    // Success can still carry this warning in error, so callers should read error even when true
    // is returned.
    if (bothBare && error.empty()) {
        const char* name = nullptr;
        table->GetColumnInfo(column, &name, nullptr, nullptr, nullptr);
        if (name && *name)
            FormatError(error, "Complex column '%s' does not have a complex type specified, real/imaginary will be used.",
                        name);
        else
            FormatError(error, "Complex column %d' does not have a complex type specified, real/imaginary will be used.",
                        column + 1);
    }
    return true;
}

bool ReadNumericColumn(IKTabularData* table, int32_t column, std::vector<double>& values, std::string& error)
{
    values.clear();
    error.clear();
    int32_t rows = 0;
    if (!CountColumns(table, column, error) || !CountRows(table, rows, error)) return false;
    values.resize(size_t(rows));
    for (int32_t r = 0; r < rows; ++r)
        if (FAILED(table->GetData(r, column, &values[size_t(r)]))) {
            FormatError(error, "IKTabularData::GetData() failed! Column %d might not be numeric data.", column + 1);
            return false;
        }
    return true;
}

bool ReadTextColumn(IKTabularData* table, int32_t column, std::vector<std::string>& values, std::string& error)
{
    values.clear();
    error.clear();
    int32_t rows = 0;
    if (!CountColumns(table, column, error) || !CountRows(table, rows, error)) return false;
    values.resize(size_t(rows));
    for (int32_t r = 0; r < rows; ++r) {
        const char* text = nullptr;
        if (FAILED(table->GetTextData(r, column, &text))) {
            FormatError(error, "IKTabularData::GetData() failed! Column %d might not be text data.", column + 1);
            return false;
        }
        values[size_t(r)] = text ? text : "";
    }
    return true;
}

bool ReadNumericColumnDbw(IKTabularData* table, int32_t column, std::vector<double>& values, std::string& error)
{
    ColumnInfo info;
    if (!ReadInfo(table, column, info)) {
        values.clear();
        FormatError(error, "Could not determine column %d information", column + 1);
        return false;
    }
    if (!ReadNumericColumn(table, column, values, error)) return false;
    // A dBm column is shifted by -30 to dBW. Other multipliers are returned as read.
    if (info.mult == UMT_dbm)
        for (double& v : values) v -= 30.0;
    return true;
}

// KTabDataBlockManager

namespace {
// Fifteen significant digits, so the text keeps a value's full double precision in most cases.
std::string ValueText(double value)
{
    KTextBuffer<char, 255> text(true);
    text.Format("%.15lg", value);
    return static_cast<const char*>(text);
}
}  // namespace

KTabDataBlockManager::~KTabDataBlockManager()
{
    if (m_pSource) m_pSource->Release();
    m_pSource = nullptr;
}

template <class Read>
void KTabDataBlockManager::Load(IUnknown* source, const char* property, Read read, const DataBlock& fallback)
{
    // The new source is referenced before it is stored, and the old one is released. Passing the
    // same source again leaves its count unchanged. Passing null drops the held source.
    if (source != m_pSource) {
        if (m_pSource) m_pSource->Release();
        m_pSource = source;
        if (m_pSource) m_pSource->AddRef();
    }
    m_Blocks.clear();
    const bool named = property && *property;
    KComPtr<IKItemCollection> items;
    if (m_pSource && SUCCEEDED(m_pSource->QueryInterface(kIID_IKItemCollection, reinterpret_cast<void**>(&items))) &&
        items) {
        int32_t count = 0;
        if (FAILED(items->GetItemCount(&count))) count = 0;
        for (int32_t i = 0; i < count; ++i) {
            // The item is not AddRef'd. The uintptr_t stored in the block is valid only while
            // m_pSource keeps the collection alive.
            IKCollectionItem* item = nullptr;  // borrowed: valid while the held collection lives
            if (FAILED(items->GetItem(i, &item)) || !item) continue;
            DataBlock block = fallback;
            block.item = reinterpret_cast<uintptr_t>(item);
            // With no property name, every item is kept with the fallback's values. With a name,
            // only items whose property reads successfully are kept.
            if (!named || read(item, property, block)) m_Blocks.push_back(std::move(block));
        }
    }
    // There is always at least one block. When no item qualified, the fallback block is tagged
    // with the source itself, which may be null.
    if (m_Blocks.empty()) {
        m_Blocks.push_back(fallback);
        m_Blocks.back().item = reinterpret_cast<uintptr_t>(m_pSource);
    }
    m_Property = property ? property : "";
}

void KTabDataBlockManager::LoadValues(IUnknown* source, const char* property, double defaultValue)
{
    // Each block keeps a value and its text form. An item's value replaces the default, and the
    // text is rebuilt from that value.
    Load(
        source, property,
        [](IKCollectionItem* item, const char* name, DataBlock& block) {
            double value = 0.0;
            if (FAILED(item->GetValueProperty(name, &value))) return false;
            block.value = value;
            block.text = ValueText(value);
            return true;
        },
        DataBlock{defaultValue, ValueText(defaultValue), 0});
}

void KTabDataBlockManager::LoadTexts(IUnknown* source, const char* property, const char* defaultText)
{
    // Text blocks leave value at 0. A null text from an item or a null default is stored as an
    // empty string.
    Load(
        source, property,
        [](IKCollectionItem* item, const char* name, DataBlock& block) {
            const char* text = nullptr;
            if (FAILED(item->GetTextProperty(name, &text))) return false;
            block.text = text ? text : "";
            return true;
        },
        DataBlock{0.0, defaultText ? defaultText : "", 0});
}

}  // namespace qvn
