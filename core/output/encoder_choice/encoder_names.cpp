#include "output/encoder_choice/encoder_names.h"

#include <array>
#include <utility>

#include "output/encoder_choice/encode_card.h"

namespace tandra::output {

std::string_view encoder_display_name(std::string_view key) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> names{{
        {"h264_nvenc", "NVENC"},
        {"h264_vaapi", "VA-API"},
        {"h264_amf", "AMD AMF"},
        {"h264_qsv", "Intel Quick Sync"},
        {"x264", "x264"},
        {"libx264", "x264"},
        {"h264_videotoolbox", "VideoToolbox"},
    }};
    for (const auto& [name, shown] : names) {
        if (name == key) {
            return shown;
        }
    }
    return "hardware encoder";
}

Result<std::string> describe_card_for_encoding(const gpu::AdapterId& card) {
    const EncodeCard resolved = TRY(resolve_encode_card(card));
    return card_label(resolved);
}

}  // namespace tandra::output
