// The typed parameter getters of the model base, the tests of a parameter's state, the
// model-block mapping, the table readers and the range checks.
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/convert.h"
#include "foundation/report.h"
#include "foundation/textbuf.h"
#include "framework/check_sites.h"
#include "framework/electmodel.h"
#include "framework/paramutil.h"
#include "framework/tabdata.h"
#include "qvn/paramdef.h"

namespace qvn {

namespace {

// Exception text of the real getters, used both when a strict read fails and when the parameter
// cannot be found.
const char kEvaluationFailed[] = "Parameter evaluation failed";
// Exception text of the int, complex, string, data-model and vector getters when the parameter
// cannot be found.
const char kEvaluationError[] = "Parameter evaluation error";

// Reports a getter that has no model-block form, always against the model file, at the given line
// site.
void NotForModelBlock(const char* text, int line) { ReportProgramError(text, sites::kModelFile, line); }

}  // namespace

// An index that failed its check is treated as a missing parameter: nothing is read outside
// the array.
IKParameterData* KElectModel::CheckedParam(int32_t index, const char* missingText)
{
    // A null parameter list or an index outside 0 to m_nParams - 1 gives null, so both cases throw
    // the same missingText.
    IKParameterData* param = (m_Params && index >= 0 && index < m_nParams) ? m_Params[index] : nullptr;
    if (!param) throw std::runtime_error(missingText);
    return param;
}

IKParameterData* KElectModel::GetParamByIndex(int32_t index)
{
    // Both checks run even when the first fails, and their results decide whether the array is
    // read at all.
    const bool low = Check(index >= 0, sites::kParamByIndexLow);
    const bool high = Check(index < m_nParams, sites::kParamByIndexHigh);
    IKParameterData* param = (low && high && m_Params) ? m_Params[index] : nullptr;
    if (!param) {
        KTextBuffer<wchar_t, 256> text(true);
        // The message counts from 1, so index 4 is reported as "Parameter number 5". Unlike
        // CheckedParam, this reports and returns null rather than throwing.
        text.Format(L"Parameter number %d not found for element %ls", index + 1, GetElementName());
        ReportError(text);
    }
    return param;
}

// Translates a model index into the model's own list or, with inBlock set, into a model block.
int32_t KElectModel::Translate(int32_t index, bool* inBlock, int32_t* blockIndex)
{
    *inBlock = false;
    *blockIndex = 0;
    // The outputs are reset first, so a mapping that only writes them for block parameters leaves
    // inBlock false and blockIndex 0 for the model's own ones.
    return MapModelParameter(index, inBlock, blockIndex);
}

IKParameterData* KElectModel::GetParam(int32_t index, bool mapped)
{
    // With mapping off, or when the caller passes mapped false, the index goes straight into the
    // model's own list.
    if (!(IsMapped() && mapped)) return GetParamByIndex(index);
    bool inBlock = false;
    int32_t blockIndex = 0;
    const int32_t r = Translate(index, &inBlock, &blockIndex);
    if (!inBlock) {
        // A translated index outside the model's own list gives null, not an exception.
        if (!Check(r >= 0 && r < m_nParams, sites::kGetParamTranslated) || !m_Params) return nullptr;
        return m_Params[r];
    }
    // blockIndex names the model's own parameter that holds the block, and r is the position
    // inside that block.
    KDataBlockAccess block(GetParamByIndex(blockIndex));
    return block.GetParam(r);
}

bool KElectModel::QueryElement(REFIID iid, void** out)
{
    // The element's QueryInterface counts as success only when it returns exactly S_OK.
    if (Check(m_iElement != nullptr, sites::kModelQueryElement) && m_iElement->QueryInterface(iid, out) == S_OK)
        return true;
    // On any failure the caller's pointer is cleared, so it never keeps a stale value.
    if (out) *out = nullptr;
    return false;
}

// The parameter a point getter reads from the model's own list, or null with inBlock set when
// the mapping puts it into the model block blockIndex under the index r.
IKParameterData* KElectModel::OwnOrBlock(int32_t index, const CheckSite& translatedSite, const char* missingText,
                                         bool& inBlock, int32_t& blockIndex, int32_t& r)
{
    // All three outputs are set before any return, so callers can read r even when the parameter
    // comes from the model's own list unmapped, where r equals index.
    inBlock = false;
    blockIndex = 0;
    r = index;
    if (!IsMapped()) return CheckedParam(index, missingText);
    r = Translate(index, &inBlock, &blockIndex);
    // A block parameter has no IKParameterData in the own list; the caller reads it through
    // blockIndex and r instead.
    if (inBlock) return nullptr;
    // The check result is not used here, because CheckedParam throws for an out-of-range r anyway.
    Check(r >= 0 && r < m_nParams, translatedSite);
    return CheckedParam(r, missingText);
}

double KElectModel::RealParamAt(int32_t index, const KSweepIndex& point, bool strict)
{
    // Only unmapped indices are checked against m_nParams, because a mapped index may lie beyond
    // the own list and still translate into a block.
    if (!IsMapped()) Check(index >= 0 && index < m_nParams, sites::kRealParamIndex);
    bool inBlock;
    int32_t blockIndex, r;
    IKParameterData* param = OwnOrBlock(index, sites::kRealParamTranslated, kEvaluationFailed, inBlock, blockIndex, r);
    if (inBlock) {
        // When block data is present it serves the value by r alone, so the sweep point is not
        // used for such parameters.
        if (m_BlockData) return m_BlockData->GetReal(r);
        return KParamAccess(KDataBlockAccess(GetParamByIndex(blockIndex)).GetParam(r)).GetReal(point);
    }
    double value = 0.0;
    const HRESULT hr = param->GetReal(point, &value);
    // Only own parameters honour strict: a failed read throws, while the non-strict form returns
    // value as it stands, starting from 0.0.
    if (strict && FAILED(hr)) throw std::runtime_error(kEvaluationFailed);
    return value;
}

double KElectModel::GetRealParam(int32_t index, const KSweepIndex& point) { return RealParamAt(index, point, false); }

double KElectModel::GetRealParamStrict(int32_t index, const KSweepIndex& point)
{
    return RealParamAt(index, point, true);
}

int32_t KElectModel::GetIntParam(int32_t index, const KSweepIndex& point)
{
    // Same index rule as RealParamAt: the bounds are checked only when the model is not mapped.
    if (!IsMapped()) {
        Check(index >= 0, sites::kIntParamLow);
        Check(index < m_nParams, sites::kIntParamHigh);
    }
    bool inBlock;
    int32_t blockIndex, r;
    IKParameterData* param = OwnOrBlock(index, sites::kIntParamTranslated, kEvaluationError, inBlock, blockIndex, r);
    if (inBlock) return KParamAccess(KDataBlockAccess(GetParamByIndex(blockIndex)).GetParam(r)).GetInt(point);
    int32_t value = 0;
    // The HRESULT of the read is not looked at, so the caller receives value as it stands after
    // the call, starting from 0.
    param->GetInt(point, &value);
    return value;
}

complex KElectModel::GetCmplxParam(int32_t index, const KSweepIndex& point)
{
    // Unlike the real and int getters, the bounds are checked before mapping is looked at, so
    // every index is checked.
    Check(index >= 0, sites::kCmplxParamLow);
    Check(index < m_nParams, sites::kCmplxParamHigh);
    if (IsMapped()) {
        NotForModelBlock("GetCmplxParam not yet implemented for model block", sites::kLineCmplxParamBlock);
        // A mapped model gets zero, after a program error has been reported.
        return ComplexZero;
    }
    IKParameterData* param = CheckedParam(index, kEvaluationError);
    complex value = ComplexZero;
    param->GetCmplx(point, &value);
    return value;
}

const wchar_t* KElectModel::GetStringParam(int32_t index)
{
    Check(index >= 0, sites::kStringParamLow);
    Check(index < m_nParams, sites::kStringParamHigh);
    if (IsMapped()) {
        NotForModelBlock("GetStringParam not yet implemented for model block", sites::kLineStringParamBlock);
        return nullptr;
    }
    IKParameterData* param = CheckedParam(index, kEvaluationError);
    const wchar_t* text = nullptr;
    // The returned text belongs to the parameter object; nothing here copies it.
    param->GetString(&text);
    return text;
}

IKEnumParamData* KElectModel::GetModelDataParam(int32_t index)
{
    Check(index >= 0, sites::kModelDataParamLow);
    Check(index < m_nParams, sites::kModelDataParamHigh);
    if (IsMapped()) {
        NotForModelBlock("GetModelDataParam not yet implemented for model block", sites::kLineModelDataParamBlock);
        return nullptr;
    }
    IKParameterData* param = CheckedParam(index, kEvaluationError);
    IKEnumParamData* list = nullptr;
    // The list is handed out as the parameter returns it, with no AddRef made here.
    param->GetModelData(&list);
    return list;
}

// The parameter of a vector getter, or null for mapped parameters, which have no vector form.
IKParameterData* KElectModel::VectorParam(int32_t index, const CheckSite& low, const CheckSite& high,
                                          const char* blockText, int blockLine)
{
    // Both bounds are checked against the model's own list, whatever the mapping.
    Check(index >= 0, low);
    Check(index < m_nParams, high);
    if (IsMapped()) {
        NotForModelBlock(blockText, blockLine);
        return nullptr;
    }
    return CheckedParam(index, kEvaluationError);
}

namespace {
// Element k is the value at (k, first index of the point), k along the parameter's rows.
template <class T, class Read>
void FillVector(IKParameterData* param, const KSweepIndex& point, std::vector<T>& values, Read read)
{
    // A null parameter, which mapped models give, returns early and leaves values with its
    // previous contents and size.
    if (!param) return;
    const int32_t n = GetParamVectorLength(param);
    // A negative length becomes an empty vector, and the loop below then does nothing.
    values.resize(n > 0 ? static_cast<size_t>(n) : 0);
    // read takes the row k; for example, with length 3 the elements are the values at rows 0, 1
    // and 2.
    for (int32_t k = 0; k < n; ++k) values[static_cast<size_t>(k)] = read(param, point, k);
}
}  // namespace

void KElectModel::GetRealParam(int32_t index, const KSweepIndex& point, std::vector<double>& values)
{
    FillVector(VectorParam(index, sites::kRealVectorLow, sites::kRealVectorHigh,
                           "GetRealParam for vector parameters not yet implemented for model blocks",
                           sites::kLineRealVectorBlock),
               point, values, GetParamRealAt);
}

void KElectModel::GetIntParam(int32_t index, const KSweepIndex& point, std::vector<int32_t>& values)
{
    FillVector(VectorParam(index, sites::kIntVectorLow, sites::kIntVectorHigh,
                           "GetIntParam not yet implemented for model block", sites::kLineIntVectorBlock),
               point, values, GetParamIntAt);
}

void KElectModel::GetCmplxParam(int32_t index, const KSweepIndex& point, std::vector<complex>& values)
{
    FillVector(VectorParam(index, sites::kCmplxVectorLow, sites::kCmplxVectorHigh,
                           "GetCmplxParam not yet implemented for model block", sites::kLineCmplxVectorBlock),
               point, values, GetParamCmplxAt);
}

namespace {
IKParameterData* BlockParam(KElectModel& model, int32_t index, IKEnumParamData* list, const char* failure)
{
    IKParameterData* param = nullptr;
    // A failing HRESULT and a successful call that yields no parameter both throw the caller's
    // failure text.
    if (FAILED(model.GetModelBlock(index, list, &param)) || !param) throw std::runtime_error(failure);
    return param;
}
}  // namespace

double KElectModel::GetRealParam(int32_t index, IKEnumParamData* list)
{
    double value = 0.0;
    // Parameters taken from a list are read at point (0, 0) only.
    BlockParam(*this, index, list, "Failed accessing double parameter")->GetReal(KSweepIndex(0, 0), &value);
    return value;
}

int32_t KElectModel::GetIntParam(int32_t index, IKEnumParamData* list)
{
    int32_t value = 0;
    BlockParam(*this, index, list, "Failed accessing integer parameter")->GetInt(KSweepIndex(0, 0), &value);
    return value;
}

complex KElectModel::GetCmplxParam(int32_t index, IKEnumParamData* list)
{
    complex value = ComplexZero;
    BlockParam(*this, index, list, "Failed accessing complex parameter")->GetCmplx(KSweepIndex(0, 0), &value);
    return value;
}

const wchar_t* KElectModel::GetStringParam(int32_t index, IKEnumParamData* list)
{
    const wchar_t* text = nullptr;
    BlockParam(*this, index, list, "Failed accessing string parameter")->GetString(&text);
    return text;
}

IKEnumParamData* KElectModel::GetModelDataParam(int32_t index, IKEnumParamData* list)
{
    IKEnumParamData* data = nullptr;
    BlockParam(*this, index, list, "Failed accessing data model parameter")->GetModelData(&data);
    return data;
}

bool KElectModel::IsDefaultParam(int32_t index, const KSweepIndex& point)
{
    // One combined check; a mapped model then reports the missing block form and answers false.
    Check(index >= 0 && index < m_nParams, sites::kIsDefaultParam);
    if (IsMapped()) {
        NotForModelBlock("IsDefaultParam not yet implemented for model block.", sites::kLineIsDefaultParamBlock);
        return false;
    }
    IKParameterData* param = CheckedParam(index, kEvaluationError);
    int32_t type = -1;
    param->GetType(&type);
    // Only reals, integers and real vectors can count as default; every other type, including a
    // type the call leaves at -1, gives false.
    switch (type) {
    case IKParamDef::Real: {
        double value = 0.0;
        param->GetReal(point, &value);
        return IsUnsetReal(value);
    }
    case IKParamDef::Integer: {
        int32_t value = 0;
        param->GetInt(point, &value);
        return IsUnsetInt(value);
    }
    case IKParamDef::RealVector: {
        int32_t rows = -1;
        param->GetNumbRows(&rows);
        // A real vector with no rows counts as default, whatever point is asked for.
        return rows == 0;
    }
    default: return false;
    }
}

bool KElectModel::IsParamChanged(int32_t index)
{
    Check(index >= 0, sites::kIsParamChangedLow);
    Check(index < m_nParams, sites::kIsParamChangedHigh);
    // The array is guarded on its own, so an index that fails the checks above gives false rather
    // than a read outside the array.
    IKParameterData* param = (m_Params && index >= 0 && index < m_nParams) ? m_Params[index] : nullptr;
    return param && param->IsChanged() == S_OK;
}

bool KElectModel::IsSweepChanged()
{
    // With no sweep attached, the sweep is reported as unchanged.
    if (!Check(m_Sweep != nullptr, sites::kIsSweepChanged)) return false;
    return m_Sweep->IsChanged() == S_OK;
}

bool KElectModel::IsParamConstant(const KParamAccess& param)
{
    // Every point of the sweep is compared with the value at (0, 0) and the loop stops at the
    // first difference. Because the comparison is written as !(value == first), a NaN at (0, 0)
    // returns false at the first point visited.
    const double first = param.GetReal(KSweepIndex(0, 0));
    for (KSweepIterator it(GetSweepSize()); !it.IsDone(); it.Next()) {
        const double value = param.GetReal(it.Current());
        if (!(value == first)) return false;
    }
    return true;
}

int32_t KElectModel::MapModelParameter(int32_t, bool*, int32_t*)
{
    // Models that turn mapping on are expected to override this; the base reports a program error
    // and returns index 0.
    ReportProgramError("Must implement MapModelParameter", sites::kModelFile, sites::kLineMapModelParameter);
    return 0;
}

HRESULT KElectModel::GetModelBlock(int32_t index, IKEnumParamData* list, IKParameterData** out)
{
    HRESULT result = E_FAIL;
    // A null out is the only case that returns before *out is cleared.
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!list) return E_FAIL;
    if (!IsMapped()) {
        int32_t count = 0;
        list->Count(&count);
        // The bounds checks only report; the list's Item call still receives the index as given.
        Check(index >= 0, sites::kModelBlockLow);
        Check(index < count, sites::kModelBlockHigh);
        result = list->Item(index, out);
    } else {
        bool inBlock = false;
        int32_t blockIndex = 0;
        const int32_t r = Translate(index, &inBlock, &blockIndex);
        if (!inBlock) {
            // A parameter that the mapping keeps in the model's own list is looked up in the given
            // list at its translated position r.
            result = list->Item(r, out);
        } else {
            IKParameterData* block = nullptr;
            if (FAILED(list->Item(blockIndex, &block)) || !block) throw std::runtime_error("Failed finding model block name.");
            int32_t type = -1;
            block->GetType(&type);
            // The parameter that holds the block must be of the data-model type; any other type
            // throws before the block list is read.
            if (type != IKParamDef::DataModel) throw std::runtime_error("Failed accessing model block name.");
            IKEnumParamData* blockList = nullptr;
            if (FAILED(block->GetModelData(&blockList)) || !blockList) throw std::runtime_error("Failed accessing model block");
            result = blockList->Item(r, out);
        }
    }
    // A call that succeeded but left *out null still gives E_FAIL, so S_OK always comes with a
    // parameter.
    if (!*out) result = E_FAIL;
    return result;
}

namespace {
// Reads a table parameter into a 1-based matrix, column by column.
template <class Matrix, class T>
void ReadTable(IKParameterData* param, Matrix& out, HRESULT (QVN_STDCALL IKParameterData::*read)(const KSweepIndex&, T*),
               const char* failure)
{
    // A null param stands for an index that failed its check in the caller, so both cases end in
    // the same TEvalError.
    if (!param) throw TEvalError(failure);
    int32_t n1 = 0, n2 = 0;
    param->GetNumbRows(&n1);
    param->GetNumbCols(&n2);
    out.Resize(n1, n2);
    // The outer loop runs over columns, so a 2 by 3 table is read (0,0), (1,0), (0,1) and so on.
    // Each cell is stored 1-based, cell (i, j) at (i + 1, j + 1).
    for (int32_t j = 0; j < n2; ++j)
        for (int32_t i = 0; i < n1; ++i) {
            T value{};
            // Any result other than S_OK, including S_FALSE, aborts the whole table.
            if ((param->*read)(KSweepIndex(i, j), &value) != S_OK) throw TEvalError(failure);
            out(i + 1, j + 1) = value;
        }
}
}  // namespace

namespace {
// The element's own table, column by column into a real matrix.
void ReadElementTable(IKTabularData* table, KRealMtxData& out)
{
    int32_t rows = 0, cols = 0;
    table->GetNumberRows(&rows);
    table->GetNumberCols(&cols);
    out.Resize(rows, cols);
    std::vector<double> values;
    std::string error;
    for (int32_t c = 0; c < cols; ++c) {
        if (!ReadRealColumn(table, c, 15, 1.0, values, error)) throw TEvalError(error);
        // A column that yields fewer values than rows leaves the remaining cells of that column as
        // Resize left them.
        for (int32_t r = 0; r < rows && size_t(r) < values.size(); ++r) out(r + 1, c + 1) = values[size_t(r)];
    }
}

// The element's own table into a complex matrix of one column per complex data column.
void ReadElementTable(IKTabularData* table, KCmplxMtxData& out)
{
    int32_t rows = 0, cols = 0;
    table->GetNumberRows(&rows);
    table->GetNumberCols(&cols);
    int32_t nDataCol = 0;
    // First pass: only counts complex data columns. Each complex column may span several table
    // columns; if every span covers two table columns, four table columns give nDataCol = 2.
    for (int32_t col = 0, next = 0; col < cols; col = next, ++nDataCol) {
        if (!GetComplexColumnSpan(table, col, next)) throw TEvalError("Could not determine complex column information");
        // next must move forward, otherwise the loop would never end.
        if (!Check(next > col, sites::kTableColumnAdvance)) break;
    }
    out.Resize(rows, nDataCol);
    std::vector<complex> values;
    std::string error;
    // Second pass: reads each span into data column dataCol, guarded so that it never writes past
    // the columns counted in the first pass.
    for (int32_t col = 0, next = 0, dataCol = 0; col < cols; col = next, ++dataCol) {
        if (!Check(dataCol < nDataCol, sites::kTableDataColumn)) break;
        if (!ReadComplexColumns(table, col, 15, 1.0, values, error, &next, 0)) throw TEvalError(error);
        if (!Check(next > col, sites::kTableColumnAdvance)) break;
        // Unlike the real reader, a short complex column throws instead of leaving cells unfilled.
        if (values.size() < size_t(rows > 0 ? rows : 0))
            throw TEvalError("Equation Error: Not enough data in the columns of the data file");
        for (int32_t r = 0; r < rows; ++r) out(r + 1, dataCol + 1) = values[size_t(r)];
    }
}
}  // namespace

// An element that offers a data table is the table itself; otherwise the parameter is read.
void KElectModel::GetRealTableParam(int32_t index, KRealMtxData& out)
{
    KComPtr<IKTabularData> table;
    // When the element offers a table, index is not checked or used.
    if (QueryElement(kIID_IKTabularData, reinterpret_cast<void**>(&table)) && table) {
        ReadElementTable(table, out);
        return;
    }
    // The bounds use GetNumbParams, and GetParam is called with mapping on, so a mapped model
    // reads the table through its own mapping.
    const bool valid = Check(index >= 0 && index < GetNumbParams(), sites::kRealTableParam);
    ReadTable(valid ? GetParam(index, true) : nullptr, out, &IKParameterData::GetReal,
              "Unable to get real values from data table parameter");
}

void KElectModel::GetCmplxTableParam(int32_t index, KCmplxMtxData& out)
{
    KComPtr<IKTabularData> table;
    if (QueryElement(kIID_IKTabularData, reinterpret_cast<void**>(&table)) && table) {
        ReadElementTable(table, out);
        return;
    }
    const bool valid = Check(index >= 0 && index < GetNumbParams(), sites::kCmplxTableParam);
    ReadTable(valid ? GetParam(index, true) : nullptr, out, &IKParameterData::GetCmplx,
              "Unable to get complex values from data table parameter");
}

// Range checks

void KElectModel::CheckRange(const char* name, double value, double min, double max, bool warnOnly,
                             uint32_t warningCode, int32_t unitCode)
{
    auto violate = [&](const char* hard, const char* soft, double limit) {
        // With warnOnly false the breach throws; otherwise a warning carrying warningCode is sent
        // and execution goes on.
        if (!warnOnly) throw std::runtime_error(FormatRange(hard, name, value, limit, unitCode));
        KWideFromNarrow text(FormatRange(soft, name, value, limit, unitCode));
        SendMessage(kMessageWarning, warningCode, text);
    };
    // Each limit is widened outward by one part in 2^52 of its size, whatever its sign, so a
    // value equal to the limit always passes.
    constexpr double kBelow = 0.9999999999999998, kAbove = 1.0000000000000002;
    if (min != kUnsetReal) {
        // For example, min = 10 gives a limit just below 10, so 10 passes and 9.99 fails; min =
        // -10 gives a limit just below -10.
        const double lim = min * (min < 0.0 ? kAbove : kBelow);
        // Written as lim > value, so a NaN value never breaks the limit.
        if (lim > value) violate("must be >=", "recommended >=", lim);
    }
    if (max != kUnsetReal) {
        // For example, max = 5 gives a limit just above 5, and max = -5 a limit just above -5.
        const double lim = max * (max < 0.0 ? kBelow : kAbove);
        if (value > lim) violate("must be <=", "recommended <=", lim);
    }
}

void KElectModel::CheckPositive(const char* name, double value, int32_t unitCode)
{
    // The threshold is 1e-40 rather than 0, so zero, negative values and for example 1e-41 all
    // throw.
    if (value < 1e-40) throw std::runtime_error(FormatRange("must be >", name, value, 0.0, unitCode));
}

const char* KElectModel::FormatRange(const char* relation, const char* name, double value, double limit,
                                     int32_t unitCode)
{
    // One static buffer is shared by every call; the returned text is overwritten by the next
    // call, so callers must copy it at once, as CheckRange does.
    static KTextBuffer<char, 256> s_Text(true);
    const char* unit = "";
    if (unitCode != 0 && m_SimSettings) {
        KComPtr<IKUnitDisplay> display;
        if (SUCCEEDED(m_SimSettings->QueryInterface(kIID_IKUnitDisplay, reinterpret_cast<void**>(&display))) &&
            display) {
            // Value and limit are both converted to display units, and the unit name goes after
            // both numbers.
            display->ToDisplayValue(unitCode, value, &value);
            display->ToDisplayValue(unitCode, limit, &limit);
            const char* shown = nullptr;
            if (SUCCEEDED(display->GetUnitName(unitCode, &shown)) && shown) unit = shown;
        }
    }
    // For example, name "R", value 5, relation "must be >=", limit 10 and no unit give "R=5, must
    // be >= 10". Since %g prints six significant figures, the widened limits from CheckRange still
    // print as the plain limit.
    s_Text.Format("%s=%g%s, %s %g%s", name, value, unit, relation, limit, unit);
    return s_Text;
}

}  // namespace qvn
