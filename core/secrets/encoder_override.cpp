#include "secrets/encoder_override.h"

namespace tandra::credentials {

bool is_all_default(const EncoderOverride& pinned) {
    return !pinned.lines && !pinned.fps && !pinned.kbps &&
           (!pinned.encoder || *pinned.encoder == EncoderChoice::automatic);
}

EncoderOverride normalized(EncoderOverride pinned) {
    for (std::optional<uint32_t>* number : {&pinned.lines, &pinned.fps, &pinned.kbps}) {
        if (*number == 0u) {
            number->reset();
        }
    }
    if (pinned.encoder == EncoderChoice::automatic) {
        pinned.encoder.reset();
    }
    return pinned;
}

std::string_view encoder_choice_word(std::optional<EncoderChoice> choice) {
    switch (choice.value_or(EncoderChoice::automatic)) {
        case EncoderChoice::hardware:
            return "hardware";
        case EncoderChoice::software:
            return "software";
        case EncoderChoice::automatic:
            break;
    }
    return "auto";
}

}  // namespace tandra::credentials
