// Check sites of the model framework: the expression, the source file as reported to the host,
// the line and the tag. One table, so that the reports stay what the host expects.
#pragma once

#include "foundation/report.h"

namespace qvn::sites {

// Parameter definitions.
inline constexpr CheckSite kParamDefQueryOut{"ppvObject", "..\\Simulate\\paramdef", 63, "CF"};

// Element records.
inline constexpr CheckSite kRecordMaxCategories{
    "Maximum number of categories (6) in element registration exceeded, be reasonable fool.\n",
    "..\\Simulate\\ele_rcrd", 56, nullptr};  // debug runtime only
// A record's element name must stay under 64 characters; the set-name site below checks the same
// text at a second place, told apart only by its reported line.
inline constexpr CheckSite kRecordNameLength{"m_ElementName.size() < 64", "..\\Simulate\\ele_rcrd", 78, "CF"};
// Every QueryOut site in this table names the out-pointer of a QueryInterface; the component's
// QueryInterface below reports its own one for a null out argument.
inline constexpr CheckSite kRecordQueryOut{"ppvObject", "..\\Simulate\\ele_rcrd", 95, "CF"};
// A category depth outside zero up to the record's maximum depth.
inline constexpr CheckSite kRecordCategoryLevel{"levelZB>=0 && levelZB<MAX_DEPTH", "..\\Simulate\\ele_rcrd", 159,
                                                "PF"};
inline constexpr CheckSite kRecordSetNameLength{"m_ElementName.size() < 64", "..\\Simulate\\ele_rcrd", 176, "CF"};
// Three sites share one text, an operating-point index outside the record's count, and differ only
// in line: one each for the point's name, value and flags.
inline constexpr CheckSite kRecordOpPointName{"indexZB>=0 && indexZB<m_numb_op_points", "..\\Simulate\\ele_rcrd",
                                              366, "PF"};
inline constexpr CheckSite kRecordOpPointValue{"indexZB>=0 && indexZB<m_numb_op_points", "..\\Simulate\\ele_rcrd",
                                               374, "PF"};
inline constexpr CheckSite kRecordOpPointFlags{"indexZB>=0 && indexZB<m_numb_op_points", "..\\Simulate\\ele_rcrd",
                                               382, "PF"};
// Lookups of a parameter definition or an internal name by an invalid index.
inline constexpr CheckSite kRecordParamDefIndex{"bValidIndex", "..\\include\\usercode\\ele_rimp", 216, "PF"};
inline constexpr CheckSite kRecordInternalNameIndex{"bValidIndex", "..\\include\\usercode\\ele_rimp", 238, "PF"};

// Dimensioned values.
inline constexpr CheckSite kVarDimCopyDims{"dimensions==other.dimensions", "..\\math\\var_dim", 139, "CF"};
// A copy between dimensioned values needs equal sizes in every dimension, an equal element count
// and a data block.
inline constexpr CheckSite kVarDimCopySizes{"dimSizes[i]==other.dimSizes[i]", "..\\math\\var_dim", 142, "CF"};
inline constexpr CheckSite kVarDimCopyCount{"m_Size == other.m_Size", "..\\math\\var_dim", 144, "CF"};
inline constexpr CheckSite kVarDimCopyData{"data", "..\\math\\var_dim", 146, "CF"};
// Neither sweep size may be negative when a value is sized.
inline constexpr CheckSite kVarDimSize1{"nSw1>=0", "..\\math\\var_dim", 173, "PF"};
inline constexpr CheckSite kVarDimSize2{"nSw2>=0", "..\\math\\var_dim", 174, "PF"};
// Index checks of a dimensioned value: both indexes non-negative, a vector index below the element
// count, and row and column below their dimension sizes.
inline constexpr CheckSite kVarDimIndex1{"v1>=0", "..\\math\\var_dim", 243, "PF"};
inline constexpr CheckSite kVarDimIndex2{"v2>=0", "..\\math\\var_dim", 244, "PF"};
inline constexpr CheckSite kVarDimVectorIndex{"(unsigned)v1<m_Size", "..\\math\\var_dim", 252, "PF"};
inline constexpr CheckSite kVarDimRowIndex{"v1<dimSizes[0]", "..\\math\\var_dim", 257, "PF"};
inline constexpr CheckSite kVarDimColIndex{"v2<dimSizes[1]", "..\\math\\var_dim", 258, "PF"};

// Parameter values and parameter arrays. The sites with a null kind are program errors.
#define QVN_PAR_DATA "..\\Simulate\\par_data"
// A parameter value made without a definition.
inline constexpr CheckSite kParDataDef{"def", QVN_PAR_DATA, 34, "CF"};
// The constructors of real and complex values check the owning flag against whether data was
// passed in, one borrow site and one own site each.
inline constexpr CheckSite kParDataCtorBorrowReal{"!owns", QVN_PAR_DATA, 134, "CF"};
inline constexpr CheckSite kParDataCtorOwnReal{"owns", QVN_PAR_DATA, 138, "CF"};
inline constexpr CheckSite kParDataCtorBorrowCmplx{"!owns", QVN_PAR_DATA, 152, "CF"};
inline constexpr CheckSite kParDataCtorOwnCmplx{"owns", QVN_PAR_DATA, 158, "CF"};
// A string-array constructor given no array.
inline constexpr CheckSite kParDataCtorStrArray{"str_array", QVN_PAR_DATA, 172, "CF"};
inline constexpr CheckSite kParDataCtorNumeric{"m_uRealData || (!m_uRealData && owns) || (m_uRealData && owns && !data)",
                                               QVN_PAR_DATA, 185, "CF"};
// An array constructor given no size or no data.
inline constexpr CheckSite kParDataCtorArray{"sz && data", QVN_PAR_DATA, 275, "CF"};
// Use of a parameter value after its deletion is reported with no kind.
inline constexpr CheckSite kParDataAlreadyDeleted{"KParameterData Object Already Deleted", QVN_PAR_DATA, 313, nullptr};
inline constexpr CheckSite kParDataCopyArray{"data_par_array", QVN_PAR_DATA, 376, "CF"};
inline constexpr CheckSite kParDataQueryOut{"ppvObject", QVN_PAR_DATA, 408, "CF"};
// The const getters come in pairs: a bad object with no kind, then a missing definition, for the
// unit type, type, flags and name; dimensions has only the bad-object site.
inline constexpr CheckSite kParDataBadUnitType{"Bad const KParameterData Object", QVN_PAR_DATA, 441, nullptr};
inline constexpr CheckSite kParDataDefUnitType{"m_ParamDef", QVN_PAR_DATA, 442, "CF"};
inline constexpr CheckSite kParDataBadType{"Bad const KParameterData Object", QVN_PAR_DATA, 451, nullptr};
inline constexpr CheckSite kParDataDefType{"m_ParamDef", QVN_PAR_DATA, 452, "CF"};
inline constexpr CheckSite kParDataBadFlags{"Bad const KParameterData Object", QVN_PAR_DATA, 460, nullptr};
inline constexpr CheckSite kParDataDefFlags{"m_ParamDef", QVN_PAR_DATA, 461, "CF"};
inline constexpr CheckSite kParDataBadName{"Bad const KParameterData Object", QVN_PAR_DATA, 479, nullptr};
inline constexpr CheckSite kParDataDefName{"m_ParamDef", QVN_PAR_DATA, 480, "CF"};
inline constexpr CheckSite kParDataBadDims{"Bad const KParameterData Object", QVN_PAR_DATA, 489, nullptr};
inline constexpr CheckSite kParDataNoCmplxData{"dynamic_cast<const KRealParameter*>(data)", QVN_PAR_DATA, 568, "CF"};
// Text setters on a bad object; the type site that follows allows only string, element name, info
// string and file name definitions.
inline constexpr CheckSite kParDataBadSetString{"Bad KParameterData Object", QVN_PAR_DATA, 629, nullptr};
inline constexpr CheckSite kParDataBadSetText{"Bad KParameterData Object", QVN_PAR_DATA, 694, nullptr};
inline constexpr CheckSite kParDataSetTextType{
    "qvn_CheckType(m_ParamDef, IKParamDef::String) || qvn_CheckType(m_ParamDef, IKParamDef::ElementName) || "
    "qvn_CheckType(m_ParamDef, IKParamDef::InfoString) || qvn_CheckType(m_ParamDef, IKParamDef::FileName)",
    QVN_PAR_DATA, 698, "CF"};
// Resizing needs a valid object with a definition, and for each kind, real, integer, complex and
// text, a value that owns its data.
inline constexpr CheckSite kParDataBadResize{"Bad KParameterData Object", QVN_PAR_DATA, 735, nullptr};
inline constexpr CheckSite kParDataDefResize{"m_ParamDef", QVN_PAR_DATA, 736, "CF"};
inline constexpr CheckSite kParDataResizeOwnsReal{"m_OwnsData", QVN_PAR_DATA, 743, "CF"};
inline constexpr CheckSite kParDataResizeOwnsInt{"m_OwnsData", QVN_PAR_DATA, 748, "CF"};
inline constexpr CheckSite kParDataResizeOwnsCmplx{"m_OwnsData", QVN_PAR_DATA, 752, "CF"};
inline constexpr CheckSite kParDataResizeOwnsText{"m_OwnsData", QVN_PAR_DATA, 757, "CF"};
// SetReal needs a valid, owning value of type real or real vector whose real data exists.
inline constexpr CheckSite kParDataBadSetReal{"Bad KParameterData Object", QVN_PAR_DATA, 765, nullptr};
inline constexpr CheckSite kParDataSetRealOwns{"m_OwnsData", QVN_PAR_DATA, 766, "CF"};
inline constexpr CheckSite kParDataSetRealType{
    "qvn_CheckType(m_ParamDef, IKParamDef::Real) || qvn_CheckType(m_ParamDef, IKParamDef::RealVector)", QVN_PAR_DATA,
    767, "CF"};
inline constexpr CheckSite kParDataSetRealData{"dynamic_cast<const KRealParameter*>(m_uRealData)", QVN_PAR_DATA, 768,
                                               "CF"};
// SetCmplx has the same four checks as SetReal, for the complex type and complex data.
inline constexpr CheckSite kParDataBadSetCmplx{"Bad KParameterData Object", QVN_PAR_DATA, 774, nullptr};
inline constexpr CheckSite kParDataSetCmplxOwns{"m_OwnsData", QVN_PAR_DATA, 775, "CF"};
inline constexpr CheckSite kParDataSetCmplxType{"qvn_CheckType(m_ParamDef, IKParamDef::Complex)", QVN_PAR_DATA, 776,
                                                "CF"};
inline constexpr CheckSite kParDataSetCmplxData{"dynamic_cast<const KCmplxParameter*>(m_uCmplxData)", QVN_PAR_DATA, 777,
                                                "CF"};
// SetInt accepts integer, enumeration and real definitions, and its data site names the real data,
// where all three are stored.
inline constexpr CheckSite kParDataBadSetInt{"Bad KParameterData Object", QVN_PAR_DATA, 783, nullptr};
inline constexpr CheckSite kParDataSetIntOwns{"m_OwnsData", QVN_PAR_DATA, 784, "CF"};
inline constexpr CheckSite kParDataSetIntType{
    "qvn_CheckType(m_ParamDef, IKParamDef::Integer)||qvn_CheckType(m_ParamDef, IKParamDef::Enumeration) "
    "||qvn_CheckType(m_ParamDef, IKParamDef::Real)",
    QVN_PAR_DATA, 786, "CF"};
inline constexpr CheckSite kParDataSetIntData{"dynamic_cast<const KRealParameter*>(m_uRealData)", QVN_PAR_DATA, 787,
                                              "CF"};
// SetModelData needs a data-model definition and an array to take.
inline constexpr CheckSite kParDataBadSetModel{"Bad KParameterData Object", QVN_PAR_DATA, 793, nullptr};
inline constexpr CheckSite kParDataSetModelType{"qvn_CheckType(m_ParamDef, IKParamDef::DataModel)", QVN_PAR_DATA, 794,
                                                "CF"};
inline constexpr CheckSite kParDataSetModelArray{"pArray", QVN_PAR_DATA, 799, "CF"};
// Only a scalar type may be copied into owned data.
inline constexpr CheckSite kParDataOwnCopyType{"Must be a scalar data type", QVN_PAR_DATA, 934, nullptr};
// A value's type may be changed only to real, complex or string.
inline constexpr CheckSite kParDataChangeType{"Can only be changed to real, complex, or string", QVN_PAR_DATA, 978,
                                              nullptr};
// The parameter array's own QueryInterface.
inline constexpr CheckSite kParArrayQueryOut{"ppvObject", QVN_PAR_DATA, 1028, "CF"};
#undef QVN_PAR_DATA

// Aggregate parameter values (the line is not known; 0 stands for it).
inline constexpr CheckSite kAgParamModelData{"modelData && hr==S_OK", "..\\Simulate\\ag_model", 0, "CF"};

// Linear models, their result caches and the linear aggregate (lines not known; 0 stands for them).
inline constexpr const char kLinearFile[] = "..\\Simulate\\model2";
// A linear model needs at least one terminal, and its Y matrix must be square.
inline constexpr CheckSite kLinearTerminals{"numbTerminals > 0", kLinearFile, 0, "PF"};
inline constexpr CheckSite kLinearSquare{"m_yParam.GetNumbCols() == m_yParam.GetNumbRows()", kLinearFile, 0, "CF"};
// A branch matrix must have exactly two rows.
inline constexpr CheckSite kBranchRows{"ymtx.GetNumbRows()==2", kLinearFile, 0, "CF"};
// Caching Y parameters on disk requires caching to be on.
inline constexpr CheckSite kCacheFlags{"!bDiskCacheYParams || (bDiskCacheYParams && bCache)", kLinearFile, 0, "CF"};
// A cache may be resized while caching only when it is dirty.
inline constexpr CheckSite kCacheCleanResize{"!shouldCache || isDirty", kLinearFile, 0, "CF"};
inline constexpr CheckSite kShellQueryOut{"ppvObject", kLinearFile, 0, "CF"};
// Two cache index checks with different texts.
inline constexpr CheckSite kCacheIndex{"index<N", kLinearFile, 0, "CF"};
inline constexpr CheckSite kCacheStreamIndex{"index < N", kLinearFile, 0, "CF"};
inline constexpr CheckSite kLnAggregateQueryOut{"ppvObject", "..\\Simulate\\ag_model", 0, "CF"};
// The adapter's message kind must be at least 0; with the high site further down, kinds 0, 1 and 2
// pass.
inline constexpr CheckSite kAdapterMessageLow{"type>=0", "..\\Simulate\\ag_model", 0, "CF"};
inline constexpr CheckSite kTableColumnAdvance{"0", kLinearFile, 0, "CF"};
// A table's data column must be below its column count.
inline constexpr CheckSite kTableDataColumn{"dataCol<nDataCol", kLinearFile, 0, "CF"};
inline constexpr CheckSite kAdapterMessageHigh{"type<3", "..\\Simulate\\ag_model", 0, "CF"};

// Electrical model base and its parameter access.
inline constexpr const char kModelFile[] = "..\\Simulate\\model2";
// The electrical model base: its query, a null vector parameter, a warning code beyond the count,
// a missing element for a value and a null element in a query.
inline constexpr CheckSite kModelQueryOut{"ppvObject", kModelFile, 212, "CF"};
inline constexpr CheckSite kModelVectorParam{"param", kModelFile, 331, "PF"};
inline constexpr CheckSite kModelWarningCode{"code<WarningCount", kModelFile, 468, "CF"};
inline constexpr CheckSite kModelElementValue{"m_iElement", kModelFile, 540, "CF"};
inline constexpr CheckSite kModelQueryElement{"ele", kModelFile, 612, "CF"};
// Parameter index checks of the model base, split into low and high sites for most getters; the
// translated sites check the index after mapping.
inline constexpr CheckSite kParamByIndexLow{"param>=0", kModelFile, 640, "PF"};
inline constexpr CheckSite kParamByIndexHigh{"param<m_nParams", kModelFile, 641, "PF"};
inline constexpr CheckSite kGetParamTranslated{"par_index>=0 && par_index<m_nParams", kModelFile, 668, "CF"};
inline constexpr CheckSite kRealParamIndex{"param>=0 && param < m_nParams", kModelFile, 701, "PF"};
inline constexpr CheckSite kRealParamTranslated{"par_index>=0 && par_index < m_nParams", kModelFile, 712, "CF"};
inline constexpr CheckSite kIntParamLow{"param>=0", kModelFile, 741, "PF"};
inline constexpr CheckSite kIntParamHigh{"param < m_nParams", kModelFile, 742, "PF"};
inline constexpr CheckSite kIntParamTranslated{"par_index>=0 && par_index < m_nParams", kModelFile, 753, "CF"};
inline constexpr CheckSite kCmplxParamLow{"param>=0", kModelFile, 781, "PF"};
inline constexpr CheckSite kCmplxParamHigh{"param < m_nParams", kModelFile, 782, "PF"};
inline constexpr CheckSite kStringParamLow{"param>=0", kModelFile, 805, "PF"};
inline constexpr CheckSite kStringParamHigh{"param<m_nParams", kModelFile, 806, "PF"};
inline constexpr CheckSite kModelDataParamLow{"param>=0", kModelFile, 826, "PF"};
inline constexpr CheckSite kModelDataParamHigh{"param<m_nParams", kModelFile, 827, "PF"};
inline constexpr CheckSite kRealVectorLow{"param>=0", kModelFile, 850, "PF"};
inline constexpr CheckSite kRealVectorHigh{"param < m_nParams", kModelFile, 851, "PF"};
inline constexpr CheckSite kIntVectorLow{"param>=0", kModelFile, 875, "PF"};
inline constexpr CheckSite kIntVectorHigh{"param < m_nParams", kModelFile, 876, "PF"};
inline constexpr CheckSite kCmplxVectorLow{"param>=0", kModelFile, 900, "PF"};
inline constexpr CheckSite kCmplxVectorHigh{"param < m_nParams", kModelFile, 901, "PF"};
// Whether a parameter is at its default, whether it changed, and whether a sweep changed.
inline constexpr CheckSite kIsDefaultParam{"param>=0 && param < m_nParams", kModelFile, 990, "PF"};
inline constexpr CheckSite kIsParamChangedLow{"param>=0", kModelFile, 1021, "PF"};
inline constexpr CheckSite kIsParamChangedHigh{"param < m_nParams", kModelFile, 1022, "PF"};
inline constexpr CheckSite kIsSweepChanged{"par", kModelFile, 1031, "CF"};
// A parameter block index against the block's count.
inline constexpr CheckSite kModelBlockLow{"param>=0", kModelFile, 1102, "PF"};
inline constexpr CheckSite kModelBlockHigh{"param < pCount", kModelFile, 1103, "PF"};
// Table parameters are bounded by GetNumbParams, not the stored count.
inline constexpr CheckSite kRealTableParam{"param>=0 && param < GetNumbParams()", kModelFile, 1190, "PF"};
inline constexpr CheckSite kCmplxTableParam{"param>=0 && param < GetNumbParams()", kModelFile, 1262, "PF"};
// Paths of the model base that derived models must provide (program errors, no kind).
inline constexpr int kLineMapModelParameter = 1080;
// Lines passed with the file alone, as ReportProgramError takes them, for base paths a derived
// model must override: the parameter map, the blocks of each kind and the default test.
inline constexpr int kLineCmplxParamBlock = 790;
inline constexpr int kLineStringParamBlock = 812;
inline constexpr int kLineModelDataParamBlock = 833;
inline constexpr int kLineRealVectorBlock = 856;
inline constexpr int kLineIntVectorBlock = 881;
inline constexpr int kLineCmplxVectorBlock = 906;
inline constexpr int kLineIsDefaultParamBlock = 995;

// Model components.
inline constexpr const char kComponentFile[] = "..\\Simulate\\ag_model";
// Used by the component code: its query and the node index of GetNode.
inline constexpr CheckSite kComponentQueryOut{"ppvObject", kComponentFile, 402, "CF"};
inline constexpr CheckSite kComponentGetNode{"node>=0 && node<nNodes", kComponentFile, 431, "PF"};
// SetNode's index must lie within the node count.
inline constexpr CheckSite kComponentSetNode{"node>=0 && node<nNodes", kComponentFile, 612, "PF"};
// GetParam found no value at an index.
inline constexpr CheckSite kComponentParamData{"data", kComponentFile, 655, "PF"};
// Stamped node numbers are 1-based rows and columns of the global Y and noise matrices.
inline constexpr CheckSite kComponentStampYRow{"yR>0 && yR<=globalY.GetNumbRows()", kComponentFile, 761, "CF"};
inline constexpr CheckSite kComponentStampYCol{"yC>0 && yC<=globalY.GetNumbRows()", kComponentFile, 766, "CF"};
inline constexpr CheckSite kComponentStampNoiseRow{"yR>0 && yR<=globalN.GetNumbRows()", kComponentFile, 811, "CF"};
inline constexpr CheckSite kComponentStampNoiseCol{"yC>0 && yC<=globalN.GetNumbRows()", kComponentFile, 816, "CF"};
// A null synthesis object passed to NeedsSynthesis.
inline constexpr CheckSite kComponentSynth{"synth", kComponentFile, 874, "PF"};
// Lines for null and bad entries met during a parameter walk.
inline constexpr int kLineComponentNullParam = 921;
inline constexpr int kLineComponentBadParam = 923;

// Nonlinear aggregates and their components.
inline constexpr const char kAggregateFile[] = "..\\Simulate\\ag_nlmod";
// The nonlinear aggregate and its extended interface's queries.
inline constexpr CheckSite kAggregateQueryOut{"ppvObject", kAggregateFile, 50, "CF"};
inline constexpr CheckSite kAggregateExQueryOut{"ppvObject", kAggregateFile, 741, "CF"};
// A branch query must succeed and give an even node count of at least two, since nodes come in
// pairs.
inline constexpr CheckSite kBranchQuery{"r==S_OK", kAggregateFile, 426, "CF"};
inline constexpr CheckSite kBranchNodesMin{"nNodes>=2", kAggregateFile, 427, "CF"};
inline constexpr CheckSite kBranchNodesEven{"nNodes%2==0", kAggregateFile, 428, "CF"};
// Initial DC guesses: a branch index within the branch count, and a guess list sized to the
// branches.
inline constexpr CheckSite kDcGuessIndex{"k>=0 && k< numbBranches", kAggregateFile, 437, "CF"};
inline constexpr CheckSite kDcGuessSize{"init_dc_guess.size() == numbBranches", kAggregateFile, 438, "CF"};
inline constexpr CheckSite kControlGuesses{"numbBranches == init_dc_guess.size()", kAggregateFile, 496, "CF"};
// Control branch indexes run from 1 up to the maximum, inclusive.
inline constexpr CheckSite kBranchIndex{"index>0 && index<=MAX_CONTROL_BRANCHES", kAggregateFile, 524, "PF"};
inline constexpr CheckSite kInitGuessSize{"init_dc_guess.size() >= numbBranches", kAggregateFile, 535, "CF"};
inline constexpr CheckSite kFirstGuessSize{"init_dc_guess.size() >=1", kAggregateFile, 544, "CF"};
// Lines reported when old-style components or aggregates are met while walking, numbering and
// renumbering.
inline constexpr int kLineWalkOldComponent = 856;
inline constexpr int kLineWalkOldAggregate = 879;
inline constexpr int kLineNumberOldComponent = 1060;
inline constexpr int kLineNumberOldAggregate = 1065;
inline constexpr int kLineRenumberOldComponent = 1125;
inline constexpr int kLineRenumberOldAggregate = 1130;

}  // namespace qvn::sites
