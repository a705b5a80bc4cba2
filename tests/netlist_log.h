// Reads the recording netlist builder's log, as the tests and qvnhost print it.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace netlisttest {

// The node numbers of a "BeginNetwork", "BeginSubNetwork" or "BeginElement" line.
inline std::vector<int32_t> LineNodes(const std::string& line)
{
    std::vector<int32_t> nodes;
    const size_t colon = line.rfind(':');
    if (colon == std::string::npos) return nodes;
    std::istringstream rest(line.substr(colon + 1));
    for (int32_t n; rest >> n;) nodes.push_back(n);
    return nodes;
}

// The lines of every network inside the outermost one whose elements and placed networks do
// not lie on that network's own numbering: its ports 1 to n, ground, and internal nodes
// numbered on from n + 1 in the order in which they first appear. The outermost network is
// the model's own and keeps the numbers its data sheet gives.
inline std::vector<std::string> OffOwnNumbering(const std::vector<std::string>& log)
{
    struct Network {
        int32_t ports;
        int32_t next;
    };
    std::vector<Network> open;
    std::vector<std::string> off;
    for (const std::string& line : log) {
        if (line.rfind("BeginNetwork ", 0) == 0) {
            const int32_t n = static_cast<int32_t>(LineNodes(line).size());
            open.push_back({n, n + 1});
        } else if (line == "EndNetwork") {
            if (!open.empty()) open.pop_back();
        } else if (line.rfind("BeginElement ", 0) == 0 || line.rfind("BeginSubNetwork ", 0) == 0) {
            if (open.size() < 2) continue;
            Network& net = open.back();
            bool own = true;
            for (int32_t node : LineNodes(line)) {
                if (node == net.next) ++net.next;
                else if (node < 0 || node > net.next) own = false;
            }
            if (!own) off.push_back(line);
        }
    }
    return off;
}

}  // namespace netlisttest
