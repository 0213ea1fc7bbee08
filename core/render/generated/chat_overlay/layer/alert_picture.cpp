#include "render/generated/chat_overlay/layer/alert_picture.h"

#include <algorithm>
#include <cmath>

#include "render/generated/chat_overlay/layer/history_sync.h"
#include "render/generated/chat_overlay/pixels/numbers.h"

namespace tandra::chat_overlay {

namespace {
size_t picture_slot(ChatEventKind kind) {
    switch (kind) {
        case ChatEventKind::follow:
            return 1;
        case ChatEventKind::sub:
        case ChatEventKind::resub:
        case ChatEventKind::gift_sub:
            return 2;
        case ChatEventKind::support:
            return 3;
        case ChatEventKind::redemption:
            return 4;
        case ChatEventKind::raid:
            return 5;
        default:
            return 6;
    }
}
}  // namespace

std::optional<std::string> alert_picture_for_kind(const ChatOverlaySettings& settings,
                                                  ChatEventKind kind) {
    const std::optional<std::string>& own = settings.alert_pictures[picture_slot(kind)];
    const std::optional<std::string>& chosen = own ? own : settings.alert_pictures[0];
    if (!chosen || *chosen == "none") {
        return std::nullopt;
    }
    return chosen;
}

RowPicture add_alert_picture(RowPicture picture, ChatEventKind kind,
                             const ChatOverlaySettings& settings, bool skip, float centre,
                             chat::ChatImages& images) {
    if (!is_event_kind(kind) || skip) {
        return picture;
    }
    std::optional<std::string> address = alert_picture_for_kind(settings, kind);
    if (!address) {
        return picture;
    }
    std::shared_ptr<const chat::ChatImage> image = images.get(*address);
    float t = 1;
    if (image) {
        float h = image->height == 0 ? 1.0f : static_cast<float>(image->height);
        t = std::clamp(static_cast<float>(image->width) / h, 0.2f, 5.0f);
    }
    float w = std::min(t * settings.alert_picture_size, static_cast<float>(picture.width));
    float h = w / t;
    uint32_t extra = to_u32(std::ceil(h + settings.gap));
    uint32_t height = to_u32(static_cast<double>(picture.height) + extra);
    extra = height - picture.height;
    std::vector<uint8_t> content(size_t{picture.width} * height * 4, 0);
    std::copy(picture.content.begin(), picture.content.end(),
              content.begin() + size_t{picture.width} * extra * 4);
    picture.content = std::move(content);
    for (ImagePlacement& p : picture.images) {
        p.y += static_cast<float>(extra);
    }
    for (CyclingSlot& s : picture.cycling_slots) {
        s.y += static_cast<float>(extra);
    }
    float x = std::min(std::max(static_cast<float>(picture.width) - w, 0.0f),
                       std::max(centre - w / 2, 0.0f));
    picture.images.push_back(ImagePlacement{*address, x, 0, w, h, false});
    picture.height = height;
    picture.incomplete = picture.incomplete || !image;
    return picture;
}

}  // namespace tandra::chat_overlay
