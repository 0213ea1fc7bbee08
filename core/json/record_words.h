#pragma once
// Matching the words of enumerations and tags, shared by every cursor.

#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string_view>

#include "base/error.h"
#include "json/read_error.h"
#include "json/record_context.h"
#include "json/record_errors.h"

namespace tandra::json {

using Words = std::span<const std::string_view>;

// Byte for byte: case counts, nothing is trimmed.
inline std::optional<size_t> find_word(Words words, std::string_view word) {
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == word) {
            return i;
        }
    }
    return std::nullopt;
}

template <typename In>
std::expected<size_t, ReadError> match_word(In& in, std::string_view word, Words words) {
    if (auto i = find_word(words, word)) {
        return *i;
    }
    return std::unexpected(in.fail(unknown_name_error(word, words)));
}

// A tag's value: the variant's word, or its index where the cursor allows one.
template <typename In>
std::expected<size_t, ReadError> read_tag_word(In& in, Words words) {
    Shape shape = in.shape();
    if (shape == Shape::string) {
        std::string_view word = TRY(in.read_string());
        return match_word(in, word, words);
    }
    if (shape == Shape::number && in.tag_index_allowed()) {
        Number n = TRY(in.read_number());
        if (n.kind != Number::Kind::unsigned_int) {
            return std::unexpected(
                in.fail(wrong_kind_error(in.found(found_number(n)), "variant identifier")));
        }
        if (n.unsigned_int >= words.size()) {
            return std::unexpected(in.fail(
                bad_value_error(found_unsigned(n.unsigned_int), variant_index_text(words.size()))));
        }
        return static_cast<size_t>(n.unsigned_int);
    }
    return std::unexpected(in.wrong_kind("variant identifier"));
}

// Keys left out of an object body: the tag of a tagged object, the owner's own keys.
struct KeyExclusion {
    std::span<const std::string_view> keys;
    const KeyExclusion* next = nullptr;

    bool excludes(std::string_view key) const {
        for (const KeyExclusion* e = this; e != nullptr; e = e->next) {
            for (std::string_view k : e->keys) {
                if (k == key) {
                    return true;
                }
            }
        }
        return false;
    }
};

}  // namespace tandra::json
