/*
 * Builds an element instance's parameter list the way a host would place it, from the record's
 * parameter definitions and their default texts, and tells unset values in captured parameters.
 * FillDefaultParams walks the definitions in order, adding one HostParam for each before filling
 * it by type. Numeric defaults go through Utf8 and ParseReals, while an enumeration first tries
 * its default as a choice name. IsUnsetAt compares captured entries with the library's unset
 * markers.
 */
#include "instance_params.h"

#include <charconv>
#include <cmath>

#include "qvn/paramdef.h"
#include "qvn/params.h"

namespace standin {

std::string Utf8(const wchar_t* text)
{
    std::string r;
    if (!text) return r;
    for (; *text; ++text) {
        uint32_t c = static_cast<uint32_t>(*text);
        if constexpr (sizeof(wchar_t) == 2) {
            // Reading text[1] stays inside the string because the current unit is not the
            // terminator; a terminator there fails the range test. The pair D83D DE00 gives
            // 0x1F600, encoded below as F0 9F 98 80.
            if (c >= 0xD800 && c < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000)
                c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(*++text) - 0xDC00);
        }
        // A lone surrogate becomes U+FFFD, three bytes in UTF-8.
        if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;  // a lone surrogate
        if (c < 0x80) {
            r += static_cast<char>(c);
        } else if (c < 0x800) {
            r += static_cast<char>(0xC0 | (c >> 6));
            r += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            r += static_cast<char>(0xE0 | (c >> 12));
            r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            r += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            r += static_cast<char>(0xF0 | (c >> 18));
            r += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            r += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return r;
}

bool ParseReal(std::string_view text, double& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars accepts no leading space or '+' and ignores the locale; all the text must be
    // used, so "1x" fails. "1e400" fails as out of range, "inf" parses but is not finite, and
    // empty text fails.
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

bool ParseReals(std::string_view text, std::vector<double>& values)
{
    values.clear();
    for (size_t start = 0;;) {
        const size_t end = text.find(',', start);
        double v = 0.0;
        // With no comma left, substr with npos takes the rest. No spaces are allowed, so "1, 2"
        // fails on " 2", and "" or "1," fail on an empty field; "1,2.5" gives {1, 2.5}. On failure
        // the numbers already read stay in values.
        if (!ParseReal(text.substr(start, end == std::string_view::npos ? end : end - start), v)) return false;
        values.push_back(v);
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

bool IsTextType(int32_t type)
{
    return type == IKParamDef::String || type == IKParamDef::ElementName || type == IKParamDef::InfoString ||
           type == IKParamDef::FileName;
}

bool IsUnsetAt(const CapturedParam& p, size_t k)
{
    switch (p.type) {
    case IKParamDef::Real:
    // at throws std::out_of_range for an entry past the captured ones.
    case IKParamDef::RealVector: return p.reals.at(k) == qvn::kUnsetReal;
    case IKParamDef::Integer:
    // Integer entries were captured as doubles, so the marker is compared as a double.
    case IKParamDef::Enumeration: return p.reals.at(k) == qvn::kUnsetInt;
    case IKParamDef::Complex:
        // A complex is unset only when both parts hold the marker.
        return p.complexes.at(k).real() == qvn::kUnsetReal && p.complexes.at(k).imag() == qvn::kUnsetReal;
    // Any other type, such as a data model, is never unset.
    default: return IsTextType(p.type) && (!p.hasText || p.text.empty());
    }
}

namespace {

// The enumeration's choice named by the text, if it names one.
bool ChoiceIndex(IKParamDef* def, const wchar_t* text, int32_t& index)
{
    void* out = nullptr;
    // GetEnumIndex needs the second definition interface; the reference QueryInterface took is
    // released after the lookup.
    if (!text || def->QueryInterface(qvn::kIID_IKParamDef2, &out) != S_OK || !out) return false;
    auto* def2 = static_cast<IKParamDef2*>(out);
    const bool found = def2->GetEnumIndex(text, &index) == S_OK;
    def2->Release();
    return found;
}

}  // namespace

// Exceptions thrown by a definition's getters pass through to the caller.
bool FillDefaultParams(IKElementRecord* record, const std::wstring& instance, HostParamList& params,
                       std::string& error)
{
    int32_t n = 0;
    // On failure nothing has been added to the list.
    if (FAILED(record->GetNumbParamDefs(&n))) {
        error = "the number of parameter definitions cannot be read";
        return false;
    }
    for (int32_t i = 0; i < n; ++i) {
        IKParamDef* def = nullptr;
        if (FAILED(record->GetParamDef(i, &def)) || !def) {
            error = "parameter definition " + std::to_string(i) + " cannot be read";
            return false;
        }
        const wchar_t *name = nullptr, *defaultText = nullptr;
        // The getters' results are not checked, so a failing one leaves these starting values.
        int32_t unit = 15, type = 0, flags = 0;
        def->GetName(&name);
        def->GetDefault(&defaultText);
        def->GetUnitType(&unit);
        def->GetType(&type);
        def->GetFlags(&flags);
        // The value is added before it is filled, so a failed fill leaves it in the list.
        HostParam& p = params.Add(name ? name : L"", type, unit, flags);
        auto fill = [&]() {
            // Only an element name at index 0 takes the instance's name; one at any other index
            // keeps its default text.
            if (type == IKParamDef::ElementName && i == 0) {
                p.Text(instance);
                return true;
            }
            if (IsTextType(type)) {
                p.Text(defaultText ? defaultText : L"");
                return true;
            }
            if (type == IKParamDef::DataModel) return true;  // the host gives no data model here
            int32_t choice = 0;
            // If the default names no choice it is parsed as a number, so "2" also selects choice
            // 2.
            if (type == IKParamDef::Enumeration && ChoiceIndex(def, defaultText, choice)) {
                p.Value(choice);
                return true;
            }
            std::vector<double> numbers;
            // A null default becomes empty text, which fails to parse, so a numeric definition
            // without a default fails.
            if (!ParseReals(Utf8(defaultText), numbers)) return false;
            if (type == IKParamDef::RealVector) {
                p.Vector(numbers);
                return true;
            }
            if (type == IKParamDef::Complex) {
                // A complex takes "re" or "re,im": "1,2" gives 1 + 2i, "3" gives 3 + 0i, three
                // numbers fail.
                if (numbers.size() > 2) return false;
                p.Complexes(1, 1, {{numbers[0], numbers.size() > 1 ? numbers[1] : 0.0}});
                return true;
            }
            // Real, integer and any other type need exactly one number.
            if (numbers.size() != 1) return false;
            p.Value(numbers[0]);
            return true;
        };
        if (!fill()) {
            error = "the default \"" + Utf8(defaultText) + "\" of parameter " + Utf8(name) + " is no value of type " +
                    std::to_string(type);
            return false;
        }
    }
    return true;
}

}  // namespace standin
