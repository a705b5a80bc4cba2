// Readers of the columns of a host data table into values in base units: the column
// information, the pairing of two columns into one complex column, and the conversion of a
// column's values from its unit by a KDataConverter. Every reader returns false with its
// error text on failure; a warning can stay in the text of a successful read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/complex.h"
#include "foundation/units.h"
#include "qvn/tabdata.h"

namespace qvn {

// Parts of a complex column.
enum ColumnPart : int32_t { kPartNone = 0, kPartReal = 1, kPartImag = 2, kPartMag = 3, kPartPhase = 4, kPartScalar = 5 };

class KDataConverter {
public:
    KDataConverter() = default;

    void Set(int32_t type, double offset, double scale, double add);
    double Convert(double x) const;
    bool SetAngle(UnitMultiplier mult);
    bool SetPower(int32_t hostCode, UnitMultiplier mult, double impedance);
    bool SetVoltage(int32_t hostCode, UnitMultiplier mult, double impedance);
    bool SetUnits(UnitType kind, UnitMultiplier mult, double dbDivisor, double offset, double add);
    void SetDbScale(int32_t code);
    static int32_t GetDbScaleCode(int32_t hostCode, UnitMultiplier mult);

    int32_t Type() const { return m_Type; }
    double Offset() const { return m_Offset; }
    double Scale() const { return m_Scale; }
    double Add() const { return m_Add; }

private:
    int32_t m_Type = 1;
    double m_Offset = 0.0;
    double m_Scale = 1.0;
    double m_Add = 0.0;
};

// Values or texts of one named property, read from every item of a host item collection; each
// block remembers the item it came from. An empty load still gives one block: the default.
class KTabDataBlockManager {
public:
    struct DataBlock {
        double value;
        std::string text;
        uintptr_t item;  // the item's address, no reference held; the source's for the default block
    };

    KTabDataBlockManager() = default;
    virtual ~KTabDataBlockManager();
    KTabDataBlockManager(const KTabDataBlockManager&) = delete;
    KTabDataBlockManager& operator=(const KTabDataBlockManager&) = delete;

    void LoadValues(IUnknown* source, const char* property, double defaultValue);
    void LoadTexts(IUnknown* source, const char* property, const char* defaultText);

    const std::vector<DataBlock>& Blocks() const { return m_Blocks; }
    const std::string& PropertyName() const { return m_Property; }
    IUnknown* Source() const { return m_pSource; }

private:
    template <class Read>
    void Load(IUnknown* source, const char* property, Read read, const DataBlock& fallback);

    IUnknown* m_pSource = nullptr;
    std::string m_Property;
    std::vector<DataBlock> m_Blocks;
};

bool GetColumnInfo(IKTabularData* table, int32_t column, int32_t& part, int32_t& hostCode, UnitMultiplier& mult);
bool GetComplexColumnSpan(IKTabularData* table, int32_t column, int32_t& next);
void PairComplexKinds(int32_t& first, int32_t& second);
bool ReadRealColumn(IKTabularData* table, int32_t column, int32_t paramCode, double impedance,
                    std::vector<double>& values, std::string& error);
bool ReadComplexColumns(IKTabularData* table, int32_t column, int32_t paramCode, double impedance,
                        std::vector<complex>& values, std::string& error, int32_t* next, int32_t flags);
bool ReadNumericColumn(IKTabularData* table, int32_t column, std::vector<double>& values, std::string& error);
bool ReadTextColumn(IKTabularData* table, int32_t column, std::vector<std::string>& values, std::string& error);
bool ReadNumericColumnDbw(IKTabularData* table, int32_t column, std::vector<double>& values, std::string& error);
void FormatError(std::string& error, const char* format, ...);
const char* HostUnitShortName(int32_t hostCode);

}  // namespace qvn
