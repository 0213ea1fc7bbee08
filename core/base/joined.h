#pragma once
// Texts with a separator between each two, as the lists in messages and keys are written.

#include <string>
#include <string_view>

namespace tandra {

// Any range of texts (std::string, std::string_view or C strings); an empty range is "".
template <typename Texts>
std::string joined(const Texts& texts, std::string_view separator) {
    std::string out;
    bool first = true;
    for (const auto& text : texts) {
        if (!first) {
            out += separator;
        }
        out += text;
        first = false;
    }
    return out;
}

}  // namespace tandra
