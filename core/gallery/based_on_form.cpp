#include "gallery/based_on_form.h"

#include <algorithm>

#include "base/unicode.h"

namespace tandra {
namespace {

std::string with_single_spaces(std::string_view text) {
    std::string out;
    bool pending_space = false;
    size_t pos = 0;
    size_t start = pos;
    for (std::optional<char32_t> c; (c = decode_utf8_at(text, pos)); start = pos) {
        if (is_white_space(*c)) {
            pending_space = !out.empty();
            continue;
        }
        if (pending_space) {
            out.push_back(' ');
            pending_space = false;
        }
        out.append(text.substr(start, pos - start));
    }
    return out;
}

}  // namespace

std::expected<BasedOn, std::string> normalise_based_on(const BasedOn& based_on) {
    BasedOn out;
    out.id = std::string(trim_white_space(based_on.id));
    const bool id_ok =
        !out.id.empty() && out.id.size() <= 64 && std::ranges::all_of(out.id, [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        });
    if (!id_ok) {
        return std::unexpected("the theme id \"" + out.id + "\" isn't 1 to 64 of a-z, 0-9 and -");
    }
    out.name = with_single_spaces(based_on.name);
    if (count_scalars(out.name) > 80) {
        return std::unexpected(std::string("the theme's name is longer than 80 characters"));
    }
    if (based_on.author) {
        std::string author = with_single_spaces(*based_on.author);
        if (count_scalars(author) > 80) {
            return std::unexpected(std::string("the author's name is longer than 80 characters"));
        }
        if (!author.empty()) {
            out.author = std::move(author);
        }
    }
    return out;
}

}  // namespace tandra
