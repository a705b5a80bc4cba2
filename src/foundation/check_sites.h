// Every check site of the framework: the expression, the source file as reported to the
// host, the line and the tag. One table, so that the reports stay what the host expects.
#pragma once

#include "foundation/report.h"

namespace qvn::sites {

// Text formatting helpers (debug runtime only).
inline constexpr CheckSite kFmtRemainingA{"count >= cchRemaining", "..\\wtl\\cfrPrintf", 63, nullptr};
// The expression strings are only reported with the site; nothing here evaluates them, so each
// must stay in step with the condition passed to Check where the site is used.
inline constexpr CheckSite kFmtWrittenA{"cchWritten == 0 || pDestEnd - string == cchWritten", "..\\wtl\\cfrPrintf", 65,
                                        nullptr};
// The wide-character pair repeats the narrow pair's expressions and file and differs only in the
// number it reports.
inline constexpr CheckSite kFmtRemainingW{"count >= cchRemaining", "..\\wtl\\cfrPrintf", 81, nullptr};
inline constexpr CheckSite kFmtWrittenW{"cchWritten == 0 || pDestEnd - string == cchWritten", "..\\wtl\\cfrPrintf", 83,
                                        nullptr};
// Like the other formatting sites, it carries no tag.
inline constexpr CheckSite kTextBufferNoWarn{"m_bNoWarn", "..\\wtl\\cfrPrintf", 296, nullptr};

// String conversions.
inline constexpr CheckSite kConvertArgs{"cStr != NULL && CCH >= cchMaxToConvert", "..\\utility\\wcharutl", 25, "CF"};

// Element-factory binding: nothing is checked, failures are shown in boxes.

// Matrices: element access in the header, copies and products in the source.
inline constexpr CheckSite kCmplxMtxAt{"r>0 && r<=rCount && c>0 && c<=cCount", "..\\usercode\\cmat_com", 33, "PF"};
// Has the same expression as kCmplxMtxAt; a separate constant lets the const accessor report its
// own place. The expression describes one-based row and column bounds.
inline constexpr CheckSite kCmplxMtxAtConst{"r>0 && r<=rCount && c>0 && c<=cCount", "..\\usercode\\cmat_com", 37,
                                            "PF"};
// Real-matrix element access reports the same usercode path as the complex one, while the copies
// and products below report the Math path.
inline constexpr CheckSite kRealMtxAt{"r>0 && r<=rCount && c>0 && c<=cCount", "..\\usercode\\cmat_com", 67, "PF"};
// Rows and columns of a complex copy are separate sites, so each mismatch is reported on its own.
inline constexpr CheckSite kCmplxMtxCopyRows{"rCount==other.rCount", "..\\Math\\cmat_com", 177, "PF"};
inline constexpr CheckSite kCmplxMtxCopyCols{"cCount==other.cCount", "..\\Math\\cmat_com", 178, "PF"};
// The three product sites describe a conforming product: an A of 2x3 times a B of 3x4 passes only
// with a 2x4 result.
inline constexpr CheckSite kMultiplyInner{"A.GetNumbCols() == B.GetNumbRows()", "..\\Math\\cmat_com", 239, "PF"};
inline constexpr CheckSite kMultiplyRows{"result.GetNumbRows() == A.GetNumbRows()", "..\\Math\\cmat_com", 240,
                                         "PF"};
inline constexpr CheckSite kMultiplyCols{"result.GetNumbCols() == B.GetNumbCols()", "..\\Math\\cmat_com", 241,
                                         "PF"};
// Real copies repeat the complex copy checks at their own numbers.
inline constexpr CheckSite kRealMtxCopyRows{"rCount==other.rCount", "..\\Math\\cmat_com", 348, "PF"};
inline constexpr CheckSite kRealMtxCopyCols{"cCount==other.cCount", "..\\Math\\cmat_com", 349, "PF"};
// A vector copy compares rows only.
inline constexpr CheckSite kRealVecCopy{"rCount==other.rCount", "..\\Math\\cmat_com", 434, "PF"};
// Three-dimensional copies check each extent separately.
inline constexpr CheckSite kReal3DCopyI{"iCount==other.iCount", "..\\Math\\cmat_com", 565, "PF"};
inline constexpr CheckSite kReal3DCopyJ{"jCount==other.jCount", "..\\Math\\cmat_com", 566, "PF"};
inline constexpr CheckSite kReal3DCopyK{"kCount==other.kCount", "..\\Math\\cmat_com", 567, "PF"};
// These are the complex counterparts of the real three-dimensional checks.
inline constexpr CheckSite kCmplx3DCopyI{"iCount==other.iCount", "..\\Math\\cmat_com", 702, "PF"};
inline constexpr CheckSite kCmplx3DCopyJ{"jCount==other.jCount", "..\\Math\\cmat_com", 703, "PF"};
inline constexpr CheckSite kCmplx3DCopyK{"kCount==other.kCount", "..\\Math\\cmat_com", 704, "PF"};

// The host's complex-math object and the matrix operations computed by it.
inline constexpr CheckSite kMathObject{"qvn_math_obj", "..\\Math\\cmat_com", 73, "CF"};
// SquareOpInPlace tests this before the host is called. Unlike the other matrix size checks, it is
// tagged "CF".
inline constexpr CheckSite kSquareOpSquare{"rCount==cCount", "..\\Math\\cmat_com", 188, "CF"};
// Reduce evaluates these three in turn and reports each one that fails before it returns.
inline constexpr CheckSite kReduceSquare{"rCount==cCount", "..\\Math\\cmat_com", 202, "PF"};
inline constexpr CheckSite kReduceResultSquare{"nResRows==result.GetNumbCols()", "..\\Math\\cmat_com", 204, "PF"};
inline constexpr CheckSite kReduceResultSize{"nResRows<=rCount", "..\\Math\\cmat_com", 205, "PF"};
// ReduceNoise also compares the noise matrix's columns, but without a site, so that mismatch only
// makes it return false.
inline constexpr CheckSite kReduceNoiseSquare{"rCount==cCount", "..\\Math\\cmat_com", 220, "PF"};
inline constexpr CheckSite kReduceNoiseRows{"rCount==globalN.GetNumbRows()", "..\\Math\\cmat_com", 221, "PF"};
inline constexpr CheckSite kReduceNoiseResultSquare{"nResRows==reducedN.GetNumbCols()", "..\\Math\\cmat_com", 223,
                                                    "PF"};
inline constexpr CheckSite kReduceNoiseResultSize{"nResRows<=rCount", "..\\Math\\cmat_com", 224, "PF"};

// COM smart pointers and the VARIANT holder (debug runtime only).
inline constexpr CheckSite kComPtrAddress{"m_pIPtr==NULL", "..\\common\\public\\utility\\FakeCom", 94, nullptr};
// Its expression is the opposite of kComPtrAddress's: one expects m_pIPtr to be null and the other
// expects it to be set.
inline constexpr CheckSite kComPtrArrow{"m_pIPtr!=NULL", "..\\common\\public\\utility\\FakeCom", 100, nullptr};
// The expression is an HRESULT test, reported with no tag.
inline constexpr CheckSite kVariantClear{"SUCCEEDED(hr)", "..\\common\\private\\utility\\QVN_VariantWrapper", 610,
                                          nullptr};

// The in-memory storage.
inline constexpr const char* kMemStorageFile = "..\\Com\\StreamMemory";
// Both storage sites name their file through kMemStorageFile, so the path is written once.
inline constexpr CheckSite kMemStorageQueryOut{"ppvObject", kMemStorageFile, 27, "CF"};
inline constexpr CheckSite kMemStorageStatCount{"*pCount == Size", kMemStorageFile, 394, "CF"};

// Units: a kind out of range is "PF", everything else "CF"; messages have no tag.
inline constexpr const char* kUnitsFile = "..\\Schematc\\units";
// Unit sites follow one pattern per operation: a kind check tagged "PF", then multiplier range
// checks per kind group, then a check that the kind is below UT_String, tagged "CF".
inline constexpr CheckSite kUnitScaleType{"type > UT_Begin && type < UT_End", kUnitsFile, 148, "PF"};
inline constexpr CheckSite kUnitScaleLength{"mult >= UMT_mil && mult <= UMT_mile", kUnitsFile, 154, "CF"};
inline constexpr CheckSite kUnitScaleTemperature{"mult >= UMT_DegC && mult <= UMT_DegF", kUnitsFile, 162, "CF"};
inline constexpr CheckSite kUnitScaleAngle{"mult >= UMT_Rad && mult <= UMT_Deg", kUnitsFile, 170, "CF"};
inline constexpr CheckSite kUnitScalePowerLog{"mult >= UMT_dbm && mult <= UMT_dbw", kUnitsFile, 178, "CF"};
inline constexpr CheckSite kUnitScaleNotText{"type < UT_String", kUnitsFile, 186, "CF"};
inline constexpr CheckSite kUnitScaleMult{"mult >= UMT_f && mult <= UMT_T", kUnitsFile, 187, "CF"};
// The name checks repeat the scale checks expression for expression and differ only in their
// numbers.
inline constexpr CheckSite kUnitNameType{"type > UT_Begin && type < UT_End", kUnitsFile, 196, "PF"};
inline constexpr CheckSite kUnitNameLength{"mult >= UMT_mil && mult <= UMT_mile", kUnitsFile, 202, "CF"};
inline constexpr CheckSite kUnitNameTemperature{"mult >= UMT_DegC && mult <= UMT_DegF", kUnitsFile, 210, "CF"};
inline constexpr CheckSite kUnitNameAngle{"mult >= UMT_Rad && mult <= UMT_Deg", kUnitsFile, 218, "CF"};
inline constexpr CheckSite kUnitNamePowerLog{"mult >= UMT_dbm && mult <= UMT_dbw", kUnitsFile, 226, "CF"};
inline constexpr CheckSite kUnitNameNotText{"type < UT_String", kUnitsFile, 242, "CF"};
inline constexpr CheckSite kUnitNameMult{"mult >= UMT_f && mult <= UMT_T", kUnitsFile, 243, "CF"};
// The counting check tests the kind only.
inline constexpr CheckSite kUnitCountType{"type > UT_Begin && type < UT_End", kUnitsFile, 256, "PF"};
inline constexpr CheckSite kUnitIndexType{"type > UT_Begin && type < UT_End", kUnitsFile, 274, "PF"};
inline constexpr CheckSite kUnitIndexLength{"mult >= UMT_mil && mult <= UMT_mile", kUnitsFile, 280, "CF"};
inline constexpr CheckSite kUnitIndexTemperature{"mult >= UMT_DegC && mult <= UMT_DegF", kUnitsFile, 288, "CF"};
inline constexpr CheckSite kUnitIndexAngle{"mult >= UMT_Rad && mult <= UMT_Deg", kUnitsFile, 296, "CF"};
inline constexpr CheckSite kUnitIndexPowerLog{"mult >= UMT_dbm && mult <= UMT_dbw", kUnitsFile, 304, "CF"};
inline constexpr CheckSite kUnitIndexNotText{"type < UT_String", kUnitsFile, 311, "CF"};
// The index lookup ends with a check on legal, separate from the range checks before it.
inline constexpr CheckSite kUnitIndexLegal{"legal>0", kUnitsFile, 322, "CF"};
// The from-index bounds of 4, 2, 3 and 2 for the English, angle, temperature and power-log groups
// match the bounds in the kUnitSame* sites, so a change to one set needs the same change to the
// other.
inline constexpr CheckSite kUnitFromIndexType{"type > UT_Begin && type < UT_End", kUnitsFile, 331, "PF"};
inline constexpr CheckSite kUnitFromIndexEnglish{"index<4", kUnitsFile, 335, "CF"};
inline constexpr CheckSite kUnitFromIndexAngle{"index<2", kUnitsFile, 341, "CF"};
inline constexpr CheckSite kUnitFromIndexTemperature{"index<3", kUnitsFile, 347, "CF"};
inline constexpr CheckSite kUnitFromIndexPowerLog{"index<2", kUnitsFile, 353, "CF"};
// Unlike the other from-index bounds, this one is tagged "PF".
inline constexpr CheckSite kUnitFromIndexMult{"index <= UMT_T", kUnitsFile, 361, "PF"};
// Holds a message rather than an expression, and has no tag.
inline constexpr CheckSite kUnitFromIndexRange{"Index Out of Range", kUnitsFile, 372, nullptr};
// The conversion sites name the multipliers and kinds each conversion step expects, and all are
// tagged "CF".
inline constexpr CheckSite kUnitConvertFromDbw{"fromMult == UMT_dbw", kUnitsFile, 457, "CF"};
inline constexpr CheckSite kUnitConvertToPowerLog{"toUnit==UT_PowerLog", kUnitsFile, 465, "CF"};
inline constexpr CheckSite kUnitConvertDbwToDbm{"fromMult == UMT_dbw && toMult == UMT_dbm", kUnitsFile, 472, "CF"};
inline constexpr CheckSite kUnitConvertPowerToLog{"fromUnit==UT_Power && toUnit==UT_PowerLog", kUnitsFile, 479, "CF"};
inline constexpr CheckSite kUnitConvertToDbw{"toMult==UMT_dbw", kUnitsFile, 489, "CF"};
// The base checks test the kind first, tagged "PF", and then require a nonnegative base
// multiplier.
inline constexpr CheckSite kUnitBaseType{"type > UT_Begin && type < UT_End", kUnitsFile, 581, "PF"};
inline constexpr CheckSite kUnitBaseMult{"baseMult>=0", kUnitsFile, 627, "CF"};
inline constexpr CheckSite kUnitValidType{"type > UT_Begin && type < UT_End", kUnitsFile, 632, "PF"};
inline constexpr CheckSite kUnitValidNotText{"type < UT_String", kUnitsFile, 661, "CF"};
// The same-unit checks bound both indices at once, in one expression per kind group.
inline constexpr CheckSite kUnitSameType{"type > UT_Begin && type < UT_End", kUnitsFile, 677, "PF"};
inline constexpr CheckSite kUnitSameEnglish{"index1 < 4 && index2 < 4", kUnitsFile, 695, "CF"};
inline constexpr CheckSite kUnitSamePowerLog{"index1 < 2 && index2 < 2", kUnitsFile, 699, "CF"};
inline constexpr CheckSite kUnitSameAngle{"index1 < 2 && index2 < 2", kUnitsFile, 703, "CF"};
inline constexpr CheckSite kUnitSameTemperature{"index1 < 3 && index2 < 3", kUnitsFile, 707, "CF"};
inline constexpr CheckSite kUnitSameNotText{"type < UT_String", kUnitsFile, 711, "CF"};
// The short-name checks are tagged "CF" even for the kind range, and their multiplier range ends
// at UMT_dbw rather than UMT_T.
inline constexpr CheckSite kUnitTypeShortName{"(type>UT_Begin) && (type<UT_End)", kUnitsFile, 718, "CF"};
inline constexpr CheckSite kUnitMultShortName{"(mult>=UMT_f) && (mult<=UMT_dbw)", kUnitsFile, 724, "CF"};
// Three sites share the message "Unit not recognized", the file and the missing tag, so only their
// numbers tell them apart.
inline constexpr CheckSite kUnitTypeNameUnknown{"Unit not recognized", kUnitsFile, 1002, nullptr};
inline constexpr CheckSite kUnitFromHostUnknown{"Unit not recognized", kUnitsFile, 1048, nullptr};
inline constexpr CheckSite kUnitToHostUnknown{"Unit not recognized", kUnitsFile, 1093, nullptr};

}  // namespace qvn::sites
