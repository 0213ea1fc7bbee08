#pragma once
// The frame's step for chat overlay sources in the source pass: each overlay's frame drawn
// through the text engine, its new box picture written into the source's live record and its
// alert sounds played. Other live sources are left to their own feeds.

#include <functional>

#include "render/frame/source_pass/update_sources.h"
#include "render/generated/chat_overlay/frame/chat_overlay_layers.h"
#include "render/generated/chat_overlay/live/overlay_alert_sounds.h"
#include "render/sources/live/live_pictures.h"

namespace tandra::chat_overlay {

using LiveSourceStep = std::function<void(const ModelState&, render::SourceStepCall&,
                                          const render::LivePictureContext&)>;

// The overlays' states live in the step, from frame to frame. The feeds must outlive it. With a
// sound opener, an overlay on air sounds its alerts; a sound that fails to decode is told in the
// source's status.
LiveSourceStep chat_overlay_live_step(ChatOverlayFeeds feeds, AlertSoundServices sounds = {});

}  // namespace tandra::chat_overlay
