#include "render/chat_overlay/live/chat_overlay_live_step.h"

#include <memory>

#include "render/chat_overlay/live/overlay_live_picture.h"

namespace tandra::chat_overlay {

namespace {

struct OverlaySteps {
    ChatOverlayFeeds feeds;
    ChatOverlayLayers layers;
};

}  // namespace

LiveSourceStep chat_overlay_live_step(ChatOverlayFeeds feeds) {
    auto steps = std::make_shared<OverlaySteps>(OverlaySteps{feeds, {}});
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
    };
}

}  // namespace tandra::chat_overlay
