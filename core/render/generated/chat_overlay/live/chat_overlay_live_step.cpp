#include "render/generated/chat_overlay/live/chat_overlay_live_step.h"

#include <memory>

#include "render/generated/chat_overlay/live/overlay_live_picture.h"
#include "render/generated/chat_overlay/settings/alert_sounds.h"

namespace tandra::chat_overlay {

namespace {

struct OverlaySteps {
    ChatOverlayFeeds feeds;
    AlertSoundServices sound_services;
    ChatOverlayLayers layers;
    std::map<Uuid, OverlayAlertSounds> sounds;
};

void sound_alerts(OverlaySteps& steps, const ModelState& snapshot, render::SourceStepCall& call,
                  const std::optional<std::string>& due) {
    std::erase_if(steps.sounds, [&](const auto& entry) {
        const Shared<Source>* source = snapshot.sources.find(entry.first);
        return source == nullptr || *source == nullptr || (*source)->type_id != chat_overlay_type;
    });
    const Shared<Source>* source = snapshot.sources.find(call.source.id);
    if (!steps.sound_services.open || source == nullptr || *source == nullptr) {
        return;
    }
    const std::vector<std::string> failures = steps.sounds[call.source.id].step(
        call.source.id, alert_sound_files((*source)->props),
        call.sets.program.contains(call.source.id), due, call.now_ms, steps.sound_services);
    if (!failures.empty()) {
        call.live.status = failures.back();
    }
}

}  // namespace

LiveSourceStep chat_overlay_live_step(ChatOverlayFeeds feeds, AlertSoundServices sounds) {
    auto steps = std::make_shared<OverlaySteps>(OverlaySteps{feeds, std::move(sounds), {}, {}});
    return [steps](const ModelState& snapshot, render::SourceStepCall& call,
                   const render::LivePictureContext& context) {
        if (call.source.type_id != chat_overlay_type) {
            return;
        }
        std::map<Uuid, ChatOverlayFrame> frames =
            steps->layers.update(snapshot, {call.source.id}, steps->feeds, call.now_ms);
        const auto frame = frames.find(call.source.id);
        if (frame != frames.end() && frame->second.picture) {
            publish_overlay_picture(context, call.live, *frame->second.picture);
        }
        sound_alerts(*steps, snapshot, call,
                     frame != frames.end() ? frame->second.alert_sound : std::nullopt);
    };
}

}  // namespace tandra::chat_overlay
