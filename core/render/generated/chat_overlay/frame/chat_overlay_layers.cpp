#include "render/generated/chat_overlay/frame/chat_overlay_layers.h"

#include "render/generated/chat_overlay/settings/alert_sounds.h"
#include "render/generated/chat_overlay/settings/overlay_scale.h"
#include "render/generated/chat_overlay/settings/read_overlay_settings.h"
#include "render/generated/chat_overlay/settings/row_filter.h"
#include "render/generated/chat_overlay/text/engine_row_painter.h"

namespace tandra::chat_overlay {

std::map<Uuid, ChatOverlayFrame> ChatOverlayLayers::update(const ModelState& state,
                                                           const std::set<Uuid>& shown,
                                                           ChatOverlayFeeds& feeds, int64_t now) {
    std::erase_if(states_, [&](const auto& entry) {
        const Shared<Source>* source = state.sources.find(entry.first);
        return source == nullptr || *source == nullptr || (*source)->type_id != chat_overlay_type;
    });
    std::map<Uuid, ChatOverlayFrame> frames;
    const double base_length = overlay_base_length(state);
    EngineRowPainter painter(feeds.text, feeds.images);
    OverlaySources sources{feeds.bus, feeds.images, feeds.emotes, painter};
    for (const Uuid& id : shown) {
        const Shared<Source>* source = state.sources.find(id);
        if (source == nullptr || *source == nullptr || (*source)->type_id != chat_overlay_type) {
            continue;
        }
        auto [at, fresh] = states_.try_emplace(id);
        if (fresh) {
            at->second = new_overlay_state();
        }
        const ChatOverlaySettings settings =
            read_chat_overlay_settings((*source)->props, base_length);
        // The alert pictures the user chose as files may be read by the picture store.
        allow_local_alert_pictures(settings, feeds.images);
        ChatOverlayFrame frame;
        frame.picture = update_chat_overlay(at->second, settings, sources, now);
        if (std::optional<ChatEventKind> kind = pending_alert_kind(at->second, settings, now)) {
            frame.alert_sound = alert_sound_for_kind((*source)->props, *kind);
        }
        frames.emplace(id, std::move(frame));
    }
    return frames;
}

}  // namespace tandra::chat_overlay
