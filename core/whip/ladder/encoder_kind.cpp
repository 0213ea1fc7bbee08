#include "whip/ladder/encoder_kind.h"

#include "output/encoder_budget.h"

#include <string>

namespace tandra::whip {

EncoderKind encoder_kind_of(std::string_view encoder_name) {
    // The output side's reading of an encoder's name; its "other" is an unknown hardware encoder.
    const output::EncoderKind kind = output::encoder_kind(encoder_name);
    return kind == output::EncoderKind::Other ? EncoderKind::UnknownHardware
                                              : static_cast<EncoderKind>(kind);
}

std::string_view kind_display_name(EncoderKind kind) {
    switch (kind) {
        case EncoderKind::Software:
            return "software";
        case EncoderKind::Nvenc:
            return "NVENC";
        case EncoderKind::Amf:
            return "AMF";
        case EncoderKind::Qsv:
            return "Quick Sync";
        case EncoderKind::VideoToolbox:
            return "VideoToolbox";
        case EncoderKind::Vaapi:
            return "VA-API";
        case EncoderKind::UnknownHardware:
            break;
    }
    return "unknown hardware";
}

std::string_view apple_class_text(AppleSiliconClass apple) {
    switch (apple) {
        case AppleSiliconClass::NotAppleSilicon:
            break;
        case AppleSiliconClass::Base:
            return "Apple silicon (base)";
        case AppleSiliconClass::Pro:
            return "Apple silicon Pro";
        case AppleSiliconClass::Max:
            return "Apple silicon Max";
        case AppleSiliconClass::Ultra:
            return "Apple silicon Ultra";
    }
    return "not Apple silicon";
}

double base_budget(EncoderKind kind, AppleSiliconClass apple) {
    switch (kind) {
        case EncoderKind::Software:
        case EncoderKind::Nvenc:
            return 4.0;
        case EncoderKind::Amf:
        case EncoderKind::Qsv:
        case EncoderKind::Vaapi:
            return 3.0;
        case EncoderKind::VideoToolbox:
            switch (apple) {
                case AppleSiliconClass::Pro:
                    return 3.0;
                case AppleSiliconClass::Max:
                    return 4.0;
                case AppleSiliconClass::Ultra:
                    return 6.0;
                case AppleSiliconClass::NotAppleSilicon:
                case AppleSiliconClass::Base:
                    break;
            }
            return 1.6;
        case EncoderKind::UnknownHardware:
            break;
    }
    return 2.5;
}

}  // namespace tandra::whip
