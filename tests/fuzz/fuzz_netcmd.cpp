// Element-netlisting command files are outside text.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "netlist/extraction/netcmd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::istringstream in(text);
        qvn::ElementNetlistInfoManager manager;
        // After reading the whole text, each of a few fixed names, the empty one among them, is
        // looked up; for a found entry, each command whose contained list can be selected is
        // walked to its end.
        manager.Read(in);
        for (const char* name : {"R", "MLIN", "SDIODE", ""}) {
            if (const qvn::KElementNetlistInfo* info = manager.Find(name))
                for (const auto& command : *info)
                    if (manager.SelectContained(command.text))
                        for (const char* contained = nullptr; manager.NextContained(&contained);) {
                        }
        }
    }
    // The tokenizer alone, in every case mode and with a small buffer.
    std::istringstream in(text);
    qvn::LineTokenizer tokens(in, 16);
    // The case mode cycles 0, 1, 2 from one line to the next; each token is followed by a
    // CommaBefore query, and the line's remainder is then taken with Rest.
    for (int mode = 0; tokens.NextLine(); mode = (mode + 1) % 3) {
        while (tokens.NextToken(mode)) tokens.CommaBefore();
        tokens.Rest(mode);
    }
    return 0;
}
