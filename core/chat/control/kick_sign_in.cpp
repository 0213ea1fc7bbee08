#include "chat/control/kick_sign_in.h"

#include <string>
#include <utility>

#include "base/unicode.h"
#include "chat/control/chat_control.h"
#include "chat/control/credential_words.h"
#include "chat/control/platform_chats.h"
#include "secrets/credential_slots.h"

namespace tandra::chat {

Result<json::Value> kick_sign_in(ChatControl& control, std::string_view client_id,
                                 std::string_view destination_text, const char* connect_override) {
    const std::string_view id = trim_white_space(client_id);
    if (id.empty()) {
        return fail(std::string(kick_sign_in_missing_text));
    }
    const std::string destination(trim_white_space(destination_text));
    if (destination.empty()) {
        return fail("no destination to sign in for");
    }
    control.kick_sign_in_cancel().store(false);
    const KickSignInConfig config = kick_sign_in_config(connect_override);
    auto tokens = control.clients().kick_sign_in(id, config, control.kick_sign_in_cancel());
    if (!tokens) {
        return fail(std::move(tokens.error()));
    }
    if (control.kick_sign_in_cancel().load()) {
        return fail("Kick sign-in was canceled");
    }
    if (auto failed = control.slots().write(destination, kick_access_word, tokens->access_token)) {
        return fail(std::move(*failed));
    }
    if (auto failed =
            control.slots().write(destination, kick_refresh_word, tokens->refresh_token)) {
        return fail(std::move(*failed));
    }
    json::Object answer;
    answer.emplace("ok", true);
    answer.emplace("scope", tokens->scope);
    auto ingest = control.clients().kick_stream_key(kick_sign_in_config(connect_override),
                                                    tokens->access_token);
    if (ingest) {
        answer.emplace("server", std::move(ingest->server));
        answer.emplace("stream_key", std::move(ingest->stream_key));
    } else {
        answer.emplace("stream_key_error", std::move(ingest.error()));
    }
    return json::Value(std::move(answer));
}

}  // namespace tandra::chat
