#include "update/update_error.h"

#include <optional>
#include <string_view>

#include "base/unicode.h"

namespace tandra::update {

const std::string& update_error_text(const UpdateError& error) {
    return std::visit(
        [](const auto& kind) -> const std::string& {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, UpdateDeferred>) {
                return kind.notice;
            } else if constexpr (std::is_same_v<K, UpdateSaveFailed>) {
                return kind.message;
            } else {
                return kind.text;
            }
        },
        error);
}

UpdateError save_failed_error(std::error_code error) {
    return UpdateSaveFailed{"Couldn't save the update: " + error.message()};
}

UpdateError text_error(std::span<const char> bytes) {
    const std::string_view raw(bytes.data(), bytes.size());
    std::string text;
    text.reserve(raw.size());
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(raw, pos)) {
        append_utf8(text, *c);
    }
    return UpdateText{std::move(text)};
}

}  // namespace tandra::update
