#pragma once
// Emotes in the words of message texts: an Orbisk message's words matched against the service's
// catalogue (its own index first, then the relayed 7TV emotes, which count bare only when they
// are among 7TV's global emotes and otherwise in the colon form ":code:"), the other platforms'
// texts handed to the emote services' matcher or kept plain, the service asked once about
// colon-form codes it has not named yet, and how a relayed 7TV emote is written when sent.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answers/replies/chat_platform.h"
#include "chat/orbisk/orbisk_emote_catalog.h"
#include "chat/records/chat_part.h"

namespace tandra::chat {

class ServiceEmoteStore;

// . , ! ? ; ( ) [ ] { } " ' and the backquote.
bool is_emote_boundary_char(char32_t c);
// Whether a relayed 7TV emote id is one of 7TV's global emotes, which may be typed bare.
bool is_global_seventv_emote_id(std::string_view id);

std::vector<ChatPart> orbisk_text_parts(std::string_view text,
                                        const OrbiskEmoteCatalog& catalog = orbisk_emote_catalog());

// Orbisk texts as above; Twitch, Kick and YouTube texts with the emote services' emotes of the
// followed channel (`emotes` none: plain); Owncast and Rumble texts plain. An empty text of a
// platform other than Twitch, Kick and YouTube has no part.
std::vector<ChatPart> emote_parts_for_message(ChatPlatform platform, std::string_view channel,
                                              std::string_view text,
                                              const ServiceEmoteStore* emotes,
                                              const OrbiskEmoteCatalog& catalog =
                                                  orbisk_emote_catalog());

// Asks the service (3 s at most) about the text's colon-form codes that the catalogue neither
// holds nor remembers as unresolved, and stores its answer; failures change nothing.
void resolve_unknown_orbisk_emotes(std::string_view text,
                                   OrbiskEmoteCatalog& catalog = orbisk_emote_catalog());

// None: write the bare code (an index emote) or nothing can be written (an unknown code).
std::optional<std::string> orbisk_seventv_send_text(
    std::string_view code, const OrbiskEmoteCatalog& catalog = orbisk_emote_catalog());

}  // namespace tandra::chat
