#include "chat/records/emote_picker_records.h"

#include <optional>

#include "base/unicode.h"
#include "json/record_described.h"

TANDRA_JSON_CODEC_READER_DEFINITION(tandra::PickEmote)
TANDRA_JSON_CODEC_WRITER_DEFINITION(tandra::PickEmote)
TANDRA_JSON_CODEC_READER_DEFINITION(tandra::PickerTab)
TANDRA_JSON_CODEC_WRITER_DEFINITION(tandra::PickerTab)

namespace tandra {
namespace {

std::optional<ChatPlatform> platform_of_key(std::string_view key) {
    constexpr auto words = json::description_of<ChatPlatform>.words;
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == key) {
            return static_cast<ChatPlatform>(i);
        }
    }
    return std::nullopt;
}

uint64_t utf16_length(std::string_view text) {
    uint64_t units = 0;
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        units += *c > 0xffff ? 2 : 1;
    }
    return units;
}

}  // namespace

Inserted inserted_span(const PickEmote& emote, std::string_view text) {
    Inserted span;
    span.end = utf16_length(text);
    span.code = emote.code;
    span.source = emote.source;
    if (!emote.id.empty()) {
        span.id = emote.id;
    }
    span.platform = platform_of_key(emote.platform);
    return span;
}

}  // namespace tandra
