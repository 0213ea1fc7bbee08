#include "answers/parsed/encoder_override.h"

#include <utility>

#include "base/fatal.h"
#include "json/record_io.h"

namespace tandra {

std::expected<EncoderOverride, json::ReadError> read_encoder_override_text(std::string_view text) {
    return json::read_text<EncoderOverride>(text);
}

std::expected<EncoderOverride, json::ReadError> read_encoder_override(const json::Value& value) {
    return json::read_value<EncoderOverride>(value);
}

std::string encoder_override_text(const EncoderOverride& override_) {
    // Four flat members: writing cannot fail.
    Result<std::string> text = json::to_compact(override_);
    if (!text) {
        fatal("an encoder override could not be written: " + text.error().message);
    }
    return std::move(*text);
}

}  // namespace tandra
