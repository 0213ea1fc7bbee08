#pragma once
// Which of a host's answers are kept, which one is shown, and which slot the next request uses.

#include <optional>
#include <span>

#include "render/sources/plugin_frames/frame_notice.h"
#include "render/sources/plugin_frames/plugin_link.h"

namespace tandra::render::plugin_frames {

// Keeps a notice only when it belongs to the current generation, names slot 0, 1 or 2, and
// `pending` holds fewer than three notices and none for that slot. The others are dropped.
void take_notices(PluginLink& link, std::span<const FrameNotice> incoming);

// Walks `pending` in arrival order: notices of another generation and answers without a picture
// go (the latter clear the outstanding request they answer); the picture notices are ready, and
// each clears the outstanding request it answers. The last ready one is given back to be shown;
// `pending` is left empty.
std::optional<FrameNotice> choose_ready_notice(PluginLink& link);

// The first of next_slot and the two after it (modulo 3) with no pending notice and no copy the
// card has not finished; none when all three are busy.
std::optional<uint8_t> free_request_slot(const PluginLink& link);

}  // namespace tandra::render::plugin_frames
