#include "answers/parsed/ndi_output_settings.h"

#include "base/unicode.h"
#include "json/record_io.h"

namespace tandra {

std::expected<NdiOutputSettings, json::ReadError> ndi_output_settings_from_request(
    std::string_view text) {
    if (!is_valid_utf8(text) || trim_white_space(text).empty()) {
        return NdiOutputSettings{};
    }
    return json::read_text<NdiOutputSettings>(text);
}

}  // namespace tandra
