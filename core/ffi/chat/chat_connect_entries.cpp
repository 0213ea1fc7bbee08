// The entries that open and close a destination's platform chat.

#include <cstdlib>
#include <string>

#include "chat/control/kick_sign_in.h"
#include "chat/control/platform_chats.h"
#include "ffi/c_text_argument.h"
#include "ffi/chat/chat_control_slot.h"
#include "ffi/chat/chat_entries.h"
#include "ffi/chat/outcome_text.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "json/write.h"

using namespace tandra;

namespace {

void close_chat(const char* entry, ChatPlatform platform, const char* destination) {
    guarded_entry(entry, [&] {
        chat::close_platform_chat(*current_chat_control(), platform,
                                  c_text_argument(destination));
    });
}

}  // namespace

extern "C" {

char* core_kick_connect(const char* destination, const char* settings) {
    return guarded_entry("core_kick_connect", [&] {
        return outcome_text(chat::kick_connect(*current_chat_control(),
                                               c_text_argument(destination),
                                               c_text_argument(settings)));
    });
}

char* core_twitch_connect(const char* destination, const char* settings) {
    return guarded_entry("core_twitch_connect", [&] {
        return outcome_text(chat::twitch_connect(*current_chat_control(),
                                                 c_text_argument(destination),
                                                 c_text_argument(settings)));
    });
}

char* core_youtube_connect(const char* destination, const char* settings) {
    return guarded_entry("core_youtube_connect", [&] {
        return outcome_text(chat::youtube_connect(*current_chat_control(),
                                                  c_text_argument(destination),
                                                  c_text_argument(settings)));
    });
}

char* core_rumble_connect(const char* destination, const char* settings) {
    return guarded_entry("core_rumble_connect", [&] {
        return outcome_text(chat::rumble_connect(*current_chat_control(),
                                                 c_text_argument(destination),
                                                 c_text_argument(settings)));
    });
}

char* core_rumble_check_key(const char* owner, const char* channel) {
    return guarded_entry("core_rumble_check_key", [&] {
        const std::string settings = json::to_compact_text(
            json::Value(json::Object{{"name", json::Value(std::string(c_text_argument(channel)))}}));
        return outcome_text(chat::rumble_connect(*current_chat_control(), c_text_argument(owner),
                                                 settings));
    });
}

char* core_owncast_connect(const char* destination, const char* web, const char* settings) {
    return guarded_entry("core_owncast_connect", [&] {
        return outcome_text(chat::owncast_connect(*current_chat_control(),
                                                  c_text_argument(destination),
                                                  c_text_argument(web),
                                                  c_text_argument(settings)));
    });
}

char* core_kick_sign_in(const char* destination) {
    return guarded_entry("core_kick_sign_in", [&] {
        auto answer = chat::kick_sign_in(*current_chat_control(), TANDRA_KICK_CLIENT_ID,
                                         c_text_argument(destination), std::getenv("TANDRA_CONNECT"));
        return answer ? value_to_c_string(*answer) : error_reply(answer.error().message);
    });
}

void core_kick_sign_in_cancel(void) {
    guarded_entry("core_kick_sign_in_cancel",
                  [] { current_chat_control()->kick_sign_in_cancel().store(true); });
}

void core_kick_disconnect(const char* destination) {
    close_chat("core_kick_disconnect", ChatPlatform::kick, destination);
}

void core_twitch_disconnect(const char* destination) {
    close_chat("core_twitch_disconnect", ChatPlatform::twitch, destination);
}

void core_youtube_disconnect(const char* destination) {
    close_chat("core_youtube_disconnect", ChatPlatform::youtube, destination);
}

void core_owncast_disconnect(const char* destination) {
    close_chat("core_owncast_disconnect", ChatPlatform::owncast, destination);
}

void core_rumble_disconnect(const char* destination) {
    close_chat("core_rumble_disconnect", ChatPlatform::rumble, destination);
}

}  // extern "C"
