// qvnhost transform: builds a host netlist item, has the library's transformer translate it
// for a simulator, and prints the resulting item and the header lines left behind.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "netitems.h"
#include "standin.h"
#include "transformers.h"

namespace {

// The shortest text that reads back to the same double, with the exponent written plainly.
std::string Real(double v)
{
    // std::to_chars without a format gives the shortest text that reads back the same and may use
    // an exponent such as 1e-05 or 1e+20; only that exponent is rewritten below.
    char buffer[32];
    std::string text(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
    const size_t e = text.find('e');
    if (e == std::string::npos) return text;
    std::string exponent = text.substr(e + 1);
    // The sign is remembered and stripped, and then leading zeros go, keeping one digit when all
    // are zeros: "1e-05" becomes "1e-5", "1e+20" becomes "1e20", and text without an 'e', such as
    // "0.25", is returned as it is.
    const bool negative = !exponent.empty() && exponent[0] == '-';
    if (!exponent.empty() && (exponent[0] == '-' || exponent[0] == '+')) exponent.erase(0, 1);
    exponent.erase(0, exponent.find_first_not_of('0') == std::string::npos ? exponent.size() - 1
                                                                             : exponent.find_first_not_of('0'));
    return text.substr(0, e) + "e" + (negative ? "-" : "") + exponent;
}

// Formats a value by its type code: 1 and 3 are read as integers, 2 as doubles, 8 as complex pairs
// and 4 as a string, and any other code prints as "(type N)". Several values are joined with
// commas, and a count of 0 or 1 still reads index 0.
std::string Value(IKNetlistParam* p)
{
    int32_t type = 0, count = 0;
    p->GetValueType(&type);
    p->GetCount(&count);
    std::string text;
    for (int32_t i = 0; i < (count > 1 ? count : 1); ++i) {
        if (i) text += ",";
        switch (type) {
        case 1:
        case 3: {
            int32_t v = 0;
            p->GetInt(i, &v);
            text += std::to_string(v);
            break;
        }
        case 2: {
            double v = 0.0;
            p->GetDouble(i, &v);
            text += Real(v);
            break;
        }
        case 4: {
            const char* s = nullptr;
            p->GetString(i, &s);
            // A string returns at once, quoted, with only its first value; later indexes are never
            // read.
            return std::string("\"").append(s ? s : "").append("\"");
        }
        case 8: {
            double c[2] = {0.0, 0.0};
            // The complex value is read into two doubles and printed as (real,imaginary).
            p->GetComplex(i, reinterpret_cast<qvn::complex*>(c));
            text.append("(").append(Real(c[0])).append(",").append(Real(c[1])).append(")");
            break;
        }
        default: return "(type " + std::to_string(type) + ")";
        }
    }
    return text;
}

// Prints the type, the descriptor in hexadecimal, the definition and the id, then each node, each
// parameter as NAME=VALUE, and for children only their number.
void PrintItem(IKNetlistItem* item)
{
    int32_t type = 0, descriptor = 0, nodes = 0, params = 0, children = 0;
    const char* definition = nullptr;
    const char* id = nullptr;
    item->GetType(&type);
    item->GetDescriptor(&descriptor);
    item->GetDefinitionName(&definition);
    item->GetId(&id);
    std::printf("item type %d descriptor 0x%X definition \"%s\" id \"%s\"\n", type, static_cast<unsigned>(descriptor),
                definition ? definition : "", id ? id : "");
    item->GetNodeCount(&nodes);
    std::printf("nodes: %d\n", nodes);
    for (int32_t i = 0; i < nodes; ++i) {
        int32_t number = -1, data = 0;
        const char* name = nullptr;
        item->GetNodeData(i, 1, &data);
        // A node is shown by number when GetNodeNumber succeeds, otherwise by name when
        // GetNodeName does; a node that gives neither prints no line.
        if (item->GetNodeNumber(i, &number) == S_OK) std::printf("  %d: number %d data %d\n", i, number, data);
        else if (item->GetNodeName(i, &name) == S_OK) std::printf("  %d: name %s data %d\n", i, name ? name : "", data);
    }
    item->GetParamCount(&params);
    std::printf("parameters: %d\n", params);
    for (int32_t i = 0; i < params; ++i) {
        IKNetlistParam* p = nullptr;
        // A parameter that cannot be fetched is skipped, so fewer lines than the count can be
        // printed.
        if (FAILED(item->GetParam(i, &p)) || !p) continue;
        const char* name = nullptr;
        p->GetName(&name);
        std::printf("  %s=%s\n", name ? name : "", Value(p).c_str());
    }
    item->GetChildCount(&children);
    std::printf("children: %d\n", children);
}

int TransformUsage()
{
    std::fprintf(stderr, "usage: qvnhost transform DEF [--id ID] [--param NAME=VALUE ...] [--sim VORAN|HSpice]\n");
    // Exit code 2 marks a usage error, apart from 1 for a failed run.
    return 2;
}

}  // namespace

int RunTransform(standin::Host& host, HMODULE library, const std::vector<std::string>& args)
{
    // The definition name comes first and may not look like a flag; everything after it is flag
    // and value pairs, so a flag at the end without its value is a usage error.
    if (args.empty() || args[0].empty() || args[0][0] == '-') return TransformUsage();
    const std::string definition = args[0];
    std::string id, simulator = "VORAN";
    std::vector<std::pair<std::string, std::string>> params;
    for (size_t i = 1; i < args.size(); ++i) {
        if (i + 1 >= args.size()) return TransformUsage();
        const std::string& value = args[++i];
        // A repeated --id or --sim keeps the last value; --param needs an '=' after at least one
        // name character, as in "R=50", and its value may be empty.
        if (args[i - 1] == "--id") id = value;
        else if (args[i - 1] == "--sim") simulator = value;
        else if (args[i - 1] == "--param" && value.find('=') != std::string::npos && value.find('=') > 0)
            params.emplace_back(value.substr(0, value.find('=')), value.substr(value.find('=') + 1));
        else return TransformUsage();
    }
    if (simulator != "VORAN" && simulator != "HSpice") return TransformUsage();
    // Arguments are checked before the library, so a bad command line reports usage even when no
    // library is loaded.
    if (!library) return 1;

    auto* item = new standin::HostNetlistItem(definition, id);
    // The item gets two nodes, numbered 1 and then 0.
    item->Node(1).Node(0);
    if (!id.empty()) item->Param("ID", KVarData(id.c_str()));
    for (const auto& [name, text] : params) {
        double v = 0.0;
        const char* end = text.data() + text.size();
        // A value that parses in full as a double becomes a number, so "R=50" gives 50, while
        // "R=50k" or "R=" keeps the text as a string.
        auto [ptr, ec] = std::from_chars(text.data(), end, v);
        if (ec == std::errc() && ptr == end) item->Param(name, KVarData(v));
        else item->Param(name, KVarData(text.c_str()));
    }

    // One transformer serves both simulators; the choice reaches it only as the last argument of
    // TransformItem.
    IKItemTransformer* transformer = host.Transformers().Find("QDX_TO_VORAN");
    if (!transformer) {
        std::fprintf(stderr, "the host has no transformer QDX_TO_VORAN\n");
        item->Release();
        return 1;
    }
    standin::HostTransformClient client;
    IKNetlistItem* out = nullptr;
    const HRESULT hr = transformer->TransformItem(item, &out, nullptr, 0, &client, simulator.c_str());
    // The result code is printed even on failure, followed by every error and warning the client
    // collected and then any output item.
    std::printf("transform: 0x%X\n", static_cast<unsigned>(hr));
    for (const auto& e : client.errors) std::printf("error: %s\n", e.c_str());
    for (const auto& w : client.warnings) std::printf("warning: %s\n", w.c_str());
    if (out) {
        PrintItem(out);
        out->Release();
    }
    // Header lines are read after the definition is chosen and the list is reset, until
    // GetNextHeaderLine stops returning S_OK.
    transformer->UseDefinition(definition.c_str());
    transformer->ResetHeaderLines();
    std::printf("header lines:\n");
    for (const char* line = nullptr; transformer->GetNextHeaderLine(&line) == S_OK;) std::printf("  %s\n", line);
    // The input item is released only here, after the transformer is done with it, and any success
    // HRESULT gives exit code 0.
    item->Release();
    return SUCCEEDED(hr) ? 0 : 1;
}
