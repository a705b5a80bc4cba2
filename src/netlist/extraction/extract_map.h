// The extractor map: which element an extraction replaces by a fitted circuit, by which of
// the host's net extractors, at which extraction level and up to which frequency. Read once
// from "Extract_map.txt" beside the host executable.
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <vector>

#include "qvn/extract.h"

namespace qvn {

// The host's net extractors by class name.
class IKAvailableNetExtractors {
public:
    virtual IKNetworkExtractor* FindExtractor(const char* className) = 0;

protected:
    ~IKAvailableNetExtractors() = default;
};

// One extraction level of one element.
struct KNetExtFreqInfo {
    KNetExtFreqInfo() = default;
    KNetExtFreqInfo(IKNetworkExtractor* e, double limit) : extractor(e), maxFreq(limit), description() {}

    IKNetworkExtractor* extractor = nullptr;  // not owned; null when the host's list lacks the class
    double maxFreq = 0.0;
    std::string description = "No Description";
};

// All levels of one element.
class KNetExtLevelInfo {
public:
    explicit KNetExtLevelInfo(IKAvailableNetExtractors* list) : m_List(list) {}

    // Reads CLASSNAME LEVEL LIMIT; false when no class name could be read.
    bool ReadEntry(std::istream& in);
    IKNetworkExtractor* GetExtractor(int32_t level, double* maxFreq) const;
    int32_t GetLargestLevel() const { return m_Largest; }
    // The largest level plus one.
    int32_t GetLevelCount() const;
    // The level's description (above the largest level, the largest's); null without an entry.
    const char* GetDescription(int32_t level) const;

private:
    // The level's own entry, or the one that a missing level above 0 takes; null otherwise.
    const KNetExtFreqInfo* Entry(int32_t level) const;

    std::map<int32_t, KNetExtFreqInfo> m_Levels;
    IKAvailableNetExtractors* m_List;
    KNetExtFreqInfo m_Fallback;
    int32_t m_Largest = -1;
};

class ExtractorsManager {
public:
    // Reads "Extract_map.txt" beside the host executable; a missing file leaves it empty.
    explicit ExtractorsManager(IKAvailableNetExtractors* list);
    // Reads the map from a stream.
    ExtractorsManager(IKAvailableNetExtractors* list, std::istream& in);
    ~ExtractorsManager();
    ExtractorsManager(const ExtractorsManager&) = delete;
    ExtractorsManager& operator=(const ExtractorsManager&) = delete;

    // No reference is added; an element the map does not list gives null and leaves maxFreq.
    IKNetworkExtractor* FindExtractor(const char* elementName, int32_t level, double* maxFreq) const;
    IKNetworkExtractor* FindNetExtractor(const char* className) const;
    // Appends the description of every level of the element from 0 to its largest; an element
    // the map does not list leaves the array alone. Always false.
    bool GetLevelDescriptions(const char* elementName, std::vector<std::string>& descriptions) const;
    size_t GetElementCount() const { return m_Records.size(); }

    // Where the map is read from: the host executable's folder.
    static std::string MapPath();

private:
    void Read(std::istream& in);
    const KNetExtLevelInfo* Record(const char* elementName) const;

    std::map<std::string, KNetExtLevelInfo*> m_Records;
    IKAvailableNetExtractors* m_List;
};

// The display name of an extractor class; a class not in the table is its own name.
const char* ExtractorDisplayName(const std::string& className);

}  // namespace qvn
