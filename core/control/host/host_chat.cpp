// The studio host's chat operations: Orbisk's chat modes in the remote-control form, clearing a
// platform's chat, deleting one message, sending, moderating, raids and the chat core's requests.

#include <string>
#include <utility>
#include <variant>

#include "chat/chat_bus.h"
#include "chat/control/chat_control.h"
#include "chat/control/chat_moderation.h"
#include "chat/control/chat_sending.h"
#include "chat/control/platform_actions.h"
#include "chat/control/platform_connection.h"
#include "chat/raid_control/raid_providers.h"
#include "chat/raid_control/raid_requests.h"
#include "control/host/host_calls.h"
#include "control/host/host_forms.h"
#include "control/host/studio_control_host.h"
#include "ffi/chat/chat_control_slot.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "services/orbisk/streaming_service.h"
#include "services/requests/service_holder.h"

namespace tandra {
namespace {

using control::HostAnswer;
using namespace host_calls;

HostAnswer refuse_modes(const std::string& platform) {
    return refuse("Studio can't change " + platform + "'s chat modes");
}

// The service's answer, or its {"error": text} as the error.
HostAnswer service_request(const char* operation, const std::string& body) {
    json::Value answer = entry_answer(core_stream_info_request(operation, body.c_str()));
    return entry_result(std::move(answer));
}

bool platform_connected(std::string_view platform) {
    for (const auto& [key, state] : current_chat_control()->bus().connections_snapshot()) {
        auto word = json::parse_json_value(key);
        const std::string name = word && word->is_string() ? *word->if_string() : key;
        if (name == platform && std::holds_alternative<connections::Live>(state)) {
            return true;
        }
    }
    return false;
}

HostAnswer as_answer(const Result<void>& outcome) {
    if (!outcome) {
        return refuse(outcome.error().message);
    }
    return json::Value();
}

}  // namespace

HostAnswer StudioControlHost::chat_modes(const std::string& platform) {
    if (platform != "orbisk") {
        return refuse_modes(platform);
    }
    HostAnswer answer = service_request("chat_modes", "");
    if (!answer) {
        return answer;
    }
    return chat_modes_from_service(*answer);
}

HostAnswer StudioControlHost::set_chat_modes(const std::string& platform, const json::Object& modes) {
    if (platform != "orbisk") {
        return refuse_modes(platform);
    }
    const std::string body = json::to_compact_text(chat_modes_to_service(json::Value(modes)));
    if (HostAnswer sent = service_request("set_chat_modes", body); !sent) {
        return sent;
    }
    return chat_modes("orbisk");
}

HostAnswer StudioControlHost::clear_chat(const std::string& platform) {
    if (platform == "orbisk") {
        const std::shared_ptr<orbisk::StreamingService> service = service_holder().get();
        if (service == nullptr || !service->current_session()) {
            return refuse("Sign in to Orbisk in Studio first.");
        }
        const std::shared_ptr<chat::ServiceChat> chat = current_chat_control()->service_chat();
        if (!platform_connected("orbisk") || chat == nullptr) {
            return refuse("Orbisk chat isn't connected");
        }
        chat->send("/clear", std::nullopt);
        return json::Value();
    }
    if (platform == "twitch") {
        if (!platform_connected("twitch") ||
            !chat::clear_first_twitch_chat(*current_chat_control())) {
            return refuse("Twitch isn't connected");
        }
        return json::Value();
    }
    return refuse("Studio can't clear " + platform + "'s chat");
}

HostAnswer StudioControlHost::delete_chat_message(const std::string& platform,
                                                  const std::string& message) {
    const char* action = platform == "orbisk" ? "delete_now" : "delete";
    return as_answer(chat::moderate_chat(*current_chat_control(), platform, action,
                                       json::Object{{"native_id", message}}));
}

HostAnswer StudioControlHost::post_chat_message(const std::string& platform, const std::string& text) {
    return as_answer(
        chat::send_chat_to_platform(*current_chat_control(), platform, text, std::nullopt));
}

HostAnswer StudioControlHost::moderate_chat_user(const std::string& platform,
                                                 const std::string& action,
                                                 const std::string& login,
                                                 std::optional<uint32_t> seconds) {
    json::Object arguments{{"login", login}};
    if (seconds) {
        arguments.emplace("seconds", uint64_t{*seconds});
    }
    return as_answer(
        chat::moderate_chat(*current_chat_control(), platform, action, json::Value(arguments)));
}

HostAnswer StudioControlHost::raid_request(const json::Object& request) {
    const auto op = request.find("op");
    const std::string word =
        op != request.end() && op->second.is_string() ? *op->second.if_string() : std::string();
    // The raid requests without the entry's own "test_platform": a remote client cannot register
    // a scripted raid platform.
    const std::string body = json::to_compact_text(json::Value(request));
    return chat::raid_request(chat::raid_control(), word, body);
}

HostAnswer StudioControlHost::emote_picker_request(const json::Object& request) {
    const std::string text = json::to_compact_text(json::Value(request));
    return entry_answer(core_emote_picker_request(text.c_str()));
}

}  // namespace tandra
