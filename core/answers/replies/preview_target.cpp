#include "answers/replies/preview_target.h"

namespace tandra {

std::optional<PreviewTarget> preview_target_from_code(int32_t code) {
    switch (code) {
        case 0:
            return PreviewTarget{PreviewTarget::Kind::main};
        case 1:
            return PreviewTarget{PreviewTarget::Kind::vertical};
        case 2:
            return PreviewTarget{PreviewTarget::Kind::studio};
        default:
            if (code > 1000) {
                return PreviewTarget::projector_window(static_cast<uint32_t>(code - 1000));
            }
            return std::nullopt;
    }
}

}  // namespace tandra
