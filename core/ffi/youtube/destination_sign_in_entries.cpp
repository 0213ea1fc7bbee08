// Signing destinations in to YouTube and Twitch through the C interface: the YouTube browser
// sign-in (blocking until it ends) and its cancel, YouTube sign-out, and the Twitch device-code
// sign-in's start, finish and cancel. Answers are compact JSON with members in byte order, a
// failure {"error": text}.

#include <string>

#include "chat/youtube/live/twitch_destination_sign_in.h"
#include "chat/youtube/live/youtube_live.h"
#include "ffi/c_text_argument.h"
#include "ffi/entry_guard.h"
#include "ffi/youtube/chat_control_youtube_chats.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

char* answer_or_error(const std::expected<json::Value, std::string>& answer) {
    return answer ? value_to_c_string(*answer) : error_reply(answer.error());
}

}  // namespace
}  // namespace tandra

using namespace tandra;

extern "C" {

char* core_youtube_sign_in(const char* destination_id) {
    return guarded_entry("core_youtube_sign_in", [&]() -> char* {
        return answer_or_error(
            youtube_live_of_chat_control()->sign_in(std::string(c_text_argument(destination_id))));
    });
}

void core_youtube_sign_in_cancel(void) {
    guarded_entry("core_youtube_sign_in_cancel", [&] { youtube_live_of_chat_control()->cancel_sign_in(); });
}

char* core_youtube_sign_out(const char* destination_id) {
    return guarded_entry("core_youtube_sign_out", [&]() -> char* {
        youtube_live_of_chat_control()->sign_out(std::string(c_text_argument(destination_id)));
        return nullptr;
    });
}

void core_youtube_forget(const char* destination_id) {
    guarded_entry("core_youtube_forget", [&] {
        youtube_live_of_chat_control()->sign_out(std::string(c_text_argument(destination_id)));
    });
}

char* core_twitch_sign_in_start(const char* destination_id) {
    return guarded_entry("core_twitch_sign_in_start", [&]() -> char* {
        return answer_or_error(
            chat::process_twitch_sign_in().start(std::string(c_text_argument(destination_id))));
    });
}

char* core_twitch_sign_in_finish(const char* destination_id) {
    return guarded_entry("core_twitch_sign_in_finish", [&]() -> char* {
        return answer_or_error(
            chat::process_twitch_sign_in().finish(std::string(c_text_argument(destination_id))));
    });
}

char* core_twitch_sign_in_wait(const char* destination_id) {
    return guarded_entry("core_twitch_sign_in_wait", [&]() -> char* {
        return answer_or_error(
            chat::process_twitch_sign_in().finish(std::string(c_text_argument(destination_id))));
    });
}

void core_twitch_sign_in_cancel(void) {
    guarded_entry("core_twitch_sign_in_cancel", [&] { chat::process_twitch_sign_in().cancel(); });
}

}  // extern "C"
