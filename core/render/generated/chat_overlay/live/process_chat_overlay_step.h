#pragma once
// The program's step for chat overlay sources over the process's chat: the chat bus, the chat
// pictures and the emote sets every chat client writes to, with a text engine of the step's own
// over the system's fonts, made on the first overlay frame (on the thread that draws). From then
// on the picture store reads allowed local pictures on its picture threads.

#include "render/generated/chat_overlay/live/chat_overlay_live_step.h"
#include "render/lettering/text_engine/text_engine.h"

namespace tandra::chat_overlay {

LiveSourceStep process_chat_overlay_step(render::TextEngineOptions options);

}  // namespace tandra::chat_overlay
