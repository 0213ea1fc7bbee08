#include "render/generated/chat_overlay/services/cache_accounting.h"

#include "render/generated/chat_overlay/services/saturating_u64.h"
#include "render/images/stills/still_budget.h"

namespace tandra::chat_overlay {

uint64_t picture_card_bytes(PictureSize size) {
    return saturating_mul_u64(uint64_t{size.width} * size.height, 4);
}

uint64_t picture_bytes_of_names(const std::set<std::string, std::less<>>& names,
                                const PictureSizesByName& sizes) {
    uint64_t total = 0;
    for (const std::string& name : names) {
        if (auto found = sizes.find(name); found != sizes.end()) {
            total = saturating_add_u64(total, picture_card_bytes(found->second));
        }
    }
    return total;
}

uint64_t pending_picture_bytes(const std::set<std::string, std::less<>>& wanted,
                               const std::set<std::string, std::less<>>& excluded_a,
                               const std::set<std::string, std::less<>>& excluded_b,
                               const PictureSizesByName& sizes) {
    uint64_t total = 0;
    for (const std::string& name : wanted) {
        if (excluded_a.contains(name) || excluded_b.contains(name)) {
            continue;
        }
        const auto found = sizes.find(name);
        total = saturating_add_u64(total, found != sizes.end() ? picture_card_bytes(found->second)
                                                               : render::unknown_picture_bytes);
    }
    return total;
}

}  // namespace tandra::chat_overlay
