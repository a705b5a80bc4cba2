// The host's net extractors that the library keeps, one of each kind, by class name.
#pragma once

#include <map>
#include <string>

#include "netlist/extraction/extract_map.h"

namespace qvn {

struct NetExtractorKind {
    int32_t kind;
    const char* className;
};
// In the order of creation.
extern const NetExtractorKind kNetExtractorKinds[13];

class ExtractorsHolder : public IKAvailableNetExtractors {
public:
    ExtractorsHolder();
    ~ExtractorsHolder();
    ExtractorsHolder(const ExtractorsHolder&) = delete;
    ExtractorsHolder& operator=(const ExtractorsHolder&) = delete;

    // The exact class name's extractor, or null; no reference is added.
    IKNetworkExtractor* FindExtractor(const char* className) override;

private:
    std::map<std::string, IKNetworkExtractor*> m_Extractors;
};

}  // namespace qvn
