#include "model/uuids_in_text.h"

#include <cstddef>
#include <optional>

namespace tandra {
namespace {

constexpr size_t uuid_text_length = 36;

bool is_hex(char c) {
    return hex_digit_value(c) >= 0;
}

bool spells_uuid_at(std::string_view text, size_t at) {
    if (text.size() - at < uuid_text_length) {
        return false;
    }
    for (size_t i = 0; i < uuid_text_length; ++i) {
        const char c = text[at + i];
        const bool dash_here = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash_here ? c != '-' : !is_hex(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::set<Uuid> uuids_in_text(std::string_view text) {
    std::set<Uuid> ids;
    for (size_t at = 0; at < text.size(); ++at) {
        if (at > 0 && is_hex(text[at - 1])) {
            continue;
        }
        if (!spells_uuid_at(text, at)) {
            continue;
        }
        if (std::optional<Uuid> id = parse_uuid_opt(text.substr(at, uuid_text_length))) {
            ids.insert(*id);
        }
    }
    return ids;
}

}  // namespace tandra
