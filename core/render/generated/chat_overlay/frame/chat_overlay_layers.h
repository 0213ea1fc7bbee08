#pragma once
// Every chat overlay source ("tandra.chat") of a collection, one frame at a time, on the thread
// that composes frames. Each source keeps its layer state from frame to frame while it is in the
// collection; its rows are drawn through the renderer's text engine, borrowed for the call.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "base/uuid.h"
#include "chat/chat_bus_reader.h"
#include "chat/chat_images.h"
#include "model/state/model_state.h"
#include "render/generated/chat_overlay/layer/overlay_state.h"
#include "render/generated/chat_overlay/layer/update_overlay.h"
#include "render/lettering/text_engine/text_engine.h"

namespace tandra::chat_overlay {

inline constexpr std::string_view chat_overlay_type = "tandra.chat";

struct ChatOverlayFeeds {
    const chat::ChatBusReader& bus;
    chat::ChatImages& images;
    const chat::ChatEmotes& emotes;
    render::TextEngine& text;
};

struct ChatOverlayFrame {
    std::optional<OverlayPicture> picture;   // new pixels, only when the picture changed
    std::optional<std::string> alert_sound;  // the sound file of the alert due in this frame
};

class ChatOverlayLayers {
  public:
    // The frame of every chat overlay source in `shown`; the states of sources that left the
    // collection (or are no chat overlay any more) are dropped.
    std::map<Uuid, ChatOverlayFrame> update(const ModelState& state, const std::set<Uuid>& shown,
                                            ChatOverlayFeeds& feeds, int64_t now);

    size_t kept_states() const { return states_.size(); }

  private:
    std::map<Uuid, ChatOverlayState> states_;
};

}  // namespace tandra::chat_overlay
