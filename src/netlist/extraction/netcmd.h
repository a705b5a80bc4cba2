// Element-netlisting command files: element names, and under each "$command" lines with
// optional number pairs (after a comma, "first#second") and "$contain" lines naming what a
// command contains. Read line by line with a tokenizer that knows quotes, commas and "!"
// comments.
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <vector>

namespace qvn {

class LineTokenizer {
public:
    LineTokenizer(std::istream& in, size_t bufferSize);
    LineTokenizer(const LineTokenizer&) = delete;
    LineTokenizer& operator=(const LineTokenizer&) = delete;

    void SetBufferSize(size_t size);
    // Reads the next line, at most the buffer size minus one characters of it.
    bool NextLine();
    // Case mode 1 lower-cases the text in place, 2 upper-cases it, anything else keeps it.
    const char* NextToken(int caseMode);
    // The rest of the line from the current position, which stays where it is.
    const char* Rest(int caseMode);
    bool CommaBefore() const { return m_CommaBefore; }
    int32_t LineNumber() const { return m_Line; }

private:
    char* Cased(char* text, int caseMode);

    std::vector<char> m_Buffer;
    std::istream& m_In;
    int32_t m_Line = 0;
    size_t m_Pos = 0;
    size_t m_End = 0;
    size_t m_Size;
    bool m_InQuotes = false;
    bool m_CommaAfter = false;
    bool m_CommaBefore = false;
};

struct ElementNetlistCommand {
    std::string text;
    int32_t numbered = 0;
    int32_t first = 0;
    int32_t second = 0;
};

using KElementNetlistInfo = std::vector<ElementNetlistCommand>;

class ElementNetlistInfoManager {
public:
    ElementNetlistInfoManager();
    ~ElementNetlistInfoManager();
    ElementNetlistInfoManager(const ElementNetlistInfoManager&) = delete;
    ElementNetlistInfoManager& operator=(const ElementNetlistInfoManager&) = delete;

    // True, also when the file cannot be opened.
    bool Read(const char* path);
    bool Read(std::istream& in);
    const KElementNetlistInfo* Find(const std::string& element) const;
    bool SelectContained(const std::string& command);
    bool NextContained(const char** text);

private:
    std::map<std::string, KElementNetlistInfo*> m_Elements;
    std::multimap<std::string, std::string> m_Contained;
    std::multimap<std::string, std::string>::const_iterator m_Current;
    std::multimap<std::string, std::string>::const_iterator m_RangeEnd;
};

// The decimal number at the start of a text as atoi reads it, clamped to the 32-bit range.
int32_t ReadClampedInt(const char* text);

}  // namespace qvn
