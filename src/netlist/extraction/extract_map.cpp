/*
 * Reads the extractor map, one entry per line as ELEMENT CLASSNAME LEVEL LIMIT, into one record
 * per element, and answers which net extractor and limit frequency an element gets at an
 * extraction level. ExtractorsManager owns the records and sorts the text by element name. Each
 * KNetExtLevelInfo keeps that element's entries by level and resolves class names through the host
 * list it shares with the manager. A lookup goes from the manager to the record to Entry, so a
 * missing level falls to a lower one or to the record's fallback.
 */
#include "netlist/extraction/extract_map.h"

#include <limits>
#include <sstream>

#include "foundation/textfile.h"
#include "win32/win32.h"

namespace qvn {

// For a class not in the table the result points into className's own text, so it lasts only as
// long as that string.
const char* ExtractorDisplayName(const std::string& className)
{
    static const std::map<std::string, const char*> names = {
        {"KExtract_OpenShort", "Open Short"},
        {"KExtract_RLC_Pi_TwoPort", "Two Ports Pi RLC"},
        {"KExtract_3C_Pi_TwoPort", "Two Ports Pi 3C"},
        {"KExtract_3LCGamma_ThreePort", "Three Ports 3LC Gamma"},
        {"KExtract_3RCGamma_ThreePort", "Three Ports 3RC Gamma"},
        {"KExtract_3RLCGamma_ThreePort", "Three Ports"},
        {"KExtract_TJunction", "T Junction"},
        {"KExtract_PoleResidueApprox", "Pole Residue Approx"},
        {"KExtract_MatrixFit", "N-port Rational Approx."},
    };
    auto it = names.find(className);
    return it != names.end() ? it->second : className.c_str();
}

bool KNetExtLevelInfo::ReadEntry(std::istream& in)
{
    if (!in.good()) return false;
    std::string className;
    if (!(in >> className)) return false;
    int32_t level = 0;
    double limit = 0.0;
    int32_t readLevel = 0;
    // Level and limit are each optional: a missing level reads as 0 with limit 0. A failed read
    // leaves the stream failed, so Read stops after this entry.
    if (in >> readLevel) {
        level = readLevel;
        double readLimit = 0.0;
        if (in >> readLimit) limit = readLimit;
    }
    IKNetworkExtractor* extractor = m_List ? m_List->FindExtractor(className.c_str()) : nullptr;
    if (level > m_Largest) m_Largest = level;
    // The fallback takes the first entry whose class the host list resolved. Until one is
    // resolved, each entry overwrites it with a null extractor and its own limit.
    if (!m_Fallback.extractor) {
        m_Fallback.extractor = extractor;
        m_Fallback.maxFreq = limit;
    }
    // A repeated level replaces the earlier entry. Example: "KExtract_MatrixFit 2 2e10" stores
    // level 2 with the host's matrix-fit extractor, limit 2e10 and description "N-port Rational
    // Approx.".
    KNetExtFreqInfo& entry = m_Levels[level];
    entry = KNetExtFreqInfo(extractor, limit);
    entry.description = ExtractorDisplayName(className);
    return true;
}

// A level without an entry of its own above 0 takes the nearest lower level at or above 0
// that has one, or the default entry when there is none. Worked out here rather than by
// filling every gap up to the largest level, which a file with a huge LEVEL would make
// billions long.
const KNetExtFreqInfo* KNetExtLevelInfo::Entry(int32_t level) const
{
    static const KNetExtFreqInfo kDefault;
    if (level > m_Largest) level = m_Largest;
    auto it = m_Levels.find(level);
    if (it != m_Levels.end()) return &it->second;
    // Levels 0 and below without an entry get null, and so does every level of an empty record,
    // whose largest level -1 clamps to -1. GetExtractor then uses the fallback.
    if (level <= 0) return nullptr;
    auto below = m_Levels.lower_bound(level);  // first key >= level, which is not level itself
    if (below == m_Levels.begin()) return &kDefault;
    // Example: with levels {0, 3}, level 2 finds 3, steps back to 0 and takes level 0's entry.
    // With levels {-2, 3}, level 1 steps back to -2, which is below 0, so it gets the default
    // entry.
    --below;
    return below->first >= 0 ? &below->second : &kDefault;
}

IKNetworkExtractor* KNetExtLevelInfo::GetExtractor(int32_t level, double* maxFreq) const
{
    const KNetExtFreqInfo* entry = Entry(level);
    if (!entry) entry = &m_Fallback;
    if (maxFreq) *maxFreq = entry->maxFreq;
    return entry->extractor;
}

int32_t KNetExtLevelInfo::GetLevelCount() const
{
    // A largest level of INT32_MAX has no count of its own type: it stays at the top.
    return m_Largest < std::numeric_limits<int32_t>::max() ? m_Largest + 1 : m_Largest;
}

const char* KNetExtLevelInfo::GetDescription(int32_t level) const
{
    const KNetExtFreqInfo* entry = Entry(level);
    return entry ? entry->description.c_str() : nullptr;
}

std::string ExtractorsManager::MapPath()
{
    // The buffer is zeroed and filled to one byte short, so the path stays terminated even when
    // truncated.
    char path[2048] = {};
    GetModuleFileNameA(nullptr, path, sizeof path - 1);
    std::string result = path;
    size_t slash = result.rfind('\\');
    if (slash == std::string::npos) return "Extract_map.txt";
    return result.substr(0, slash + 1) + "Extract_map.txt";
}

ExtractorsManager::ExtractorsManager(IKAvailableNetExtractors* list) : m_List(list)
{
    std::string text;
    // An unreadable map leaves no records, so every FindExtractor gives null.
    if (!ReadTextFile(MapPath().c_str(), text)) return;
    std::istringstream in(text);
    Read(in);
}

ExtractorsManager::ExtractorsManager(IKAvailableNetExtractors* list, std::istream& in) : m_List(list) { Read(in); }

ExtractorsManager::~ExtractorsManager()
{
    // Records are owned here; m_List belongs to the caller and is not released.
    for (auto& [name, record] : m_Records) delete record;
    m_Records.clear();
    m_List = nullptr;
}

void ExtractorsManager::Read(std::istream& in)
{
    while (in.good()) {
        std::string key;
        in >> key;
        if (!in.good()) break;
        // A successfully read key is never empty, so key[0] exists. A key starting with '!' or '*'
        // begins a comment line, which is skipped to its end.
        if (key[0] == '!' || key[0] == '*') {
            in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
            continue;
        }
        // Entries of the same element gather in one record, whichever line they are on.
        KNetExtLevelInfo*& record = m_Records[key];
        if (!record) record = new KNetExtLevelInfo(m_List);
        record->ReadEntry(in);
    }
}

IKNetworkExtractor* ExtractorsManager::FindExtractor(const char* elementName, int32_t level, double* maxFreq) const
{
    const KNetExtLevelInfo* record = Record(elementName);
    return record ? record->GetExtractor(level, maxFreq) : nullptr;
}

const KNetExtLevelInfo* ExtractorsManager::Record(const char* elementName) const
{
    auto it = m_Records.find(elementName ? elementName : "");
    return it != m_Records.end() ? it->second : nullptr;
}

bool ExtractorsManager::GetLevelDescriptions(const char* elementName, std::vector<std::string>& descriptions) const
{
    const KNetExtLevelInfo* record = Record(elementName);
    if (!record) return false;
    // Counted in 64 bits: the largest level may be the largest 32-bit number.
    for (int64_t level = 0; level <= record->GetLargestLevel(); ++level) {
        const char* text = record->GetDescription(static_cast<int32_t>(level));
        // A level without its own entry shows the description of the lower level it takes.
        descriptions.emplace_back(text && *text ? text : "No Description");
    }
    return false;
}

IKNetworkExtractor* ExtractorsManager::FindNetExtractor(const char* className) const
{
    return m_List ? m_List->FindExtractor(className) : nullptr;
}

}  // namespace qvn
