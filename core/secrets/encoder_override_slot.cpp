#include "secrets/encoder_override_slot.h"

#include "base/unicode.h"

namespace tandra::credentials {

std::optional<EncoderOverride> read_stored_encoder_override(CredentialSlots& slots,
                                                            std::string_view id) {
    std::optional<std::string> stored = slots.read(id, encode_override_word);
    if (!stored) {
        return std::nullopt;
    }
    auto pinned = read_encoder_override_text(*stored);
    if (!pinned || is_all_default(*pinned)) {
        return std::nullopt;
    }
    return *pinned;
}

std::optional<std::string> write_stored_encoder_override(CredentialSlots& slots,
                                                         std::string_view id,
                                                         std::string_view text) {
    const std::string_view trimmed = trim_white_space(text);
    EncoderOverride pinned;
    if (!trimmed.empty()) {
        auto read = read_encoder_override_text(trimmed);
        if (!read) {
            return "couldn't read the encoder override: " + read.error().text();
        }
        pinned = normalized(*read);
    }
    if (is_all_default(pinned)) {
        return slots.write(id, encode_override_word, "");
    }
    return slots.write(id, encode_override_word, encoder_override_text(pinned));
}

}  // namespace tandra::credentials
