#include "model/records/layers/border_audio.h"

#include <utility>

namespace tandra {

json::Read<void> AudioFollowCodec::read_text_object(json::TextCursor& in, AudioFollow& out) {
    auto members = TRY(in.begin_object());
    if (!TRY(members.next())) {
        return std::unexpected(in.fail(json::ReadError{std::string(expected_value)}));
    }
    // The member's name is valid only until its value is read.
    const size_t index = TRY(json::match_word(in, members.key(), names));
    auto value = members.value();
    switch (index) {
        case 0:
            if (value.shape() != json::Shape::null) {
                return std::unexpected(value.wrong_kind("unit"));
            }
            TRY(value.read_null());
            out = FollowProgram{};
            break;
        case 1:
            TRY(json::Codec<FollowSource>::read(value, out.emplace<FollowSource>()));
            break;
        default:
            TRY(json::Codec<FollowSources>::read(value, out.emplace<FollowSources>()));
            break;
    }
    // The refusal points at the byte after the member, past any white space; at the end of the
    // text the reader's own "EOF while parsing an object" stands.
    (void)in.shape();
    json::ReadError extra = in.fail(json::ReadError{std::string(expected_value)});
    ++extra.column;
    auto more = members.next();
    if (more && !*more) {
        return {};
    }
    if (!more && more.error().message == "EOF while parsing an object") {
        return std::unexpected(std::move(more).error());
    }
    return std::unexpected(std::move(extra));
}

}  // namespace tandra
