// Runs the qvnhost driver as a user runs it and keeps what it printed.
#pragma once

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace qvnhosttest {

struct Outcome {
    int exitCode = -1;
    std::vector<std::string> lines;  // standard output and error, in order

    bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    // The lines after the first one equal to `header`, up to the next line that is not indented.
    std::vector<std::string> Block(const std::string& header) const
    {
        std::vector<std::string> block;
        auto it = std::find(lines.begin(), lines.end(), header);
        if (it == lines.end()) return block;
        for (++it; it != lines.end() && it->rfind("  ", 0) == 0; ++it) block.push_back(*it);
        return block;
    }
    std::string Text() const
    {
        std::string all;
        for (const auto& l : lines) all += l + "\n";
        return all;
    }
};

// The program is the built qvnhost unless another copy of it is named.
inline Outcome RunHost(const std::string& library, const std::string& arguments,
                       const std::string& program = QVN_QVNHOST)
{
    std::string command = "'";
    command += program;
    command += "' --library '" + library + "' " + arguments + " 2>&1";
    Outcome out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    const int status = pclose(pipe);
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) out.lines.push_back(line);
    return out;
}

}  // namespace qvnhosttest
