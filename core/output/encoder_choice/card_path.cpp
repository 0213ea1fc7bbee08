#include "output/encoder_choice/card_path.h"

#include <fmt/format.h>

#include <atomic>
#include <cstdlib>

#include "base/ascii.h"
#include "base/unicode.h"

namespace tandra::output {
namespace {

std::atomic<CardInputState> input_state{CardInputState::None};

std::optional<std::string_view> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string_view(value);
}

std::string setting_word(std::string_view value) {
    return ascii_lowered(trim_white_space(value));
}

}  // namespace

void set_card_input_state(CardInputState state) {
    input_state.store(state);
}

CardInputState card_input_state() {
    return input_state.load();
}

bool card_path_wanted(std::string_view encoder) {
    if (card_input_state() == CardInputState::All) {
        return true;
    }
    if (encoder != "h264_vaapi" && encoder != "h264_amf") {
        return false;
    }
    const std::optional<std::string_view> value = environment("TANDRA_AMF_GPU");
    if (!value || !is_valid_utf8(*value)) {
        return true;
    }
    const std::string word = setting_word(*value);
    return word != "0" && word != "no" && word != "off" && word != "false";
}

std::string amf_gpu_setting_text() {
    const std::optional<std::string_view> value = environment("TANDRA_AMF_GPU");
    if (!value || !is_valid_utf8(*value)) {
        return "TANDRA_AMF_GPU unset";
    }
    std::string quoted = "\"";
    for (const char c : *value) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\r') {
            quoted += "\\r";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            quoted += fmt::format("\\u{{{:x}}}", byte);
        } else {
            quoted += c;
        }
    }
    quoted += '"';
    return "TANDRA_AMF_GPU=" + quoted;
}

ZeroCopySetting zero_copy_setting_of(std::optional<std::string_view> value) {
    if (!value) {
        return ZeroCopySetting::Automatic;
    }
    const std::string word = setting_word(*value);
    if (word == "0" || word == "false" || word == "off" || word == "copy") {
        return ZeroCopySetting::Off;
    }
    if (word == "1" || word == "true" || word == "yes" || word == "force") {
        return ZeroCopySetting::Forced;
    }
    return ZeroCopySetting::Automatic;
}

ZeroCopySetting zero_copy_setting() {
    static const ZeroCopySetting setting =
        zero_copy_setting_of(environment("TANDRA_VAAPI_ZERO_COPY"));
    return setting;
}

std::optional<std::string> zero_copy_refusal(ZeroCopySetting setting, std::string_view encoder) {
    if (setting == ZeroCopySetting::Off) {
        return std::string("TANDRA_VAAPI_ZERO_COPY=0 asks for it");
    }
    if (encoder != "h264_vaapi") {
        return fmt::format("{} takes no VA-API surfaces", encoder);
    }
    return std::string(gl_refusal);
}

}  // namespace tandra::output
