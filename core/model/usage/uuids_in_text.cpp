#include "model/usage/uuids_in_text.h"

#include <cstddef>
#include <functional>
#include <optional>

#include "base/hex.h"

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

// Calls `found` with every id text of `text`, in text order. The byte after one is not looked at.
template <typename Found>
void for_each_id_text(std::string_view text, Found found) {
    for (size_t at = 0; at < text.size(); ++at) {
        if (at > 0 && is_hex(text[at - 1])) {
            continue;
        }
        if (spells_uuid_at(text, at)) {
            found(text.substr(at, uuid_text_length));
        }
    }
}

}  // namespace

std::set<Uuid> uuids_in_text(std::string_view text) {
    std::set<Uuid> ids;
    for_each_id_text(text, [&](std::string_view id_text) {
        if (std::optional<Uuid> id = parse_uuid_opt(id_text)) {
            ids.insert(*id);
        }
    });
    return ids;
}

void collect_id_texts(std::set<std::string, std::less<>>& texts, std::string_view text,
                      std::optional<std::string_view> excluded) {
    for_each_id_text(text, [&](std::string_view id_text) {
        if (id_text != excluded && !texts.contains(id_text)) {
            texts.emplace(id_text);
        }
    });
}

}  // namespace tandra
