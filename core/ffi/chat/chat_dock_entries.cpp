// The chat dock's entries: the bus's snapshot and changes, sending, pinning, moderating and the
// service chat's start.

#include <optional>
#include <string>

#include "chat/chat_bus.h"
#include "chat/control/chat_moderation.h"
#include "chat/control/chat_sending.h"
#include "chat/control/chat_snapshot.h"
#include "chat/control/chat_tools.h"
#include "chat/control/clients/platform_clients.h"
#include "ffi/c_text_argument.h"
#include "ffi/chat/chat_control_slot.h"
#include "ffi/chat/chat_entries.h"
#include "ffi/chat/outcome_text.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "json/record_io.h"
#include "json/text_reader.h"

using namespace tandra;

namespace {

// None for a null text; an unreadable one is refused rather than read as none.
Result<std::optional<ChatEvent>> message_argument(const char* message) {
    if (message == nullptr) {
        return std::optional<ChatEvent>();
    }
    auto read = json::read_text<ChatEvent>(c_text_argument(message));
    if (!read) {
        return fail("can't read that message");
    }
    return std::optional<ChatEvent>(std::move(*read));
}

json::Value json_or_null(const char* text) {
    auto value = json::parse_json_value(c_text_argument(text));
    return value ? std::move(*value) : json::Value();
}

}  // namespace

extern "C" {

char* core_chat_snapshot(void) {
    return guarded_entry("core_chat_snapshot", [] {
        return value_to_c_string(chat::chat_snapshot(current_chat_control()->bus()));
    });
}

char* core_chat_changes(int64_t after) {
    return guarded_entry("core_chat_changes", [&] {
        const uint64_t seq = after < 0 ? 0 : static_cast<uint64_t>(after);
        return value_to_c_string(chat::chat_changes_reply(current_chat_control()->bus(), seq));
    });
}

char* core_chat_send(const char* platform, const char* text, const char* reply) {
    return guarded_entry("core_chat_send", [&] {
        std::string_view key = c_text_argument(platform);
        if (key.empty()) {
            key = "orbisk";
        }
        std::optional<ChatReplyTo> reply_to;
        if (auto read = json::read_text<ChatReplyTo>(c_text_argument(reply))) {
            reply_to = std::move(*read);
        }
        return outcome_text(chat::send_chat_to_platform(*current_chat_control(), key,
                                                        c_text_argument(text),
                                                        std::move(reply_to)));
    });
}

char* core_chat_pin(const char* platform, const char* message) {
    return guarded_entry("core_chat_pin", [&]() -> char* {
        // Unreadable is not "unpin": the user asked to pin something.
        auto event = message_argument(message);
        if (!event) {
            return outcome_text(std::unexpected(event.error()));
        }
        return outcome_text(chat::pin_service_chat_message(*current_chat_control(),
                                                           c_text_argument(platform), *event));
    });
}

char* core_chat_show_on_stream(const char* message) {
    return guarded_entry("core_chat_show_on_stream", [&]() -> char* {
        auto event = message_argument(message);
        if (!event) {
            return outcome_text(std::unexpected(event.error()));
        }
        current_chat_control()->bus().set_featured_message(std::move(*event));
        return nullptr;
    });
}

char* core_chat_moderate(const char* platform, const char* action, const char* arguments) {
    return guarded_entry("core_chat_moderate", [&] {
        return outcome_text(chat::moderate_chat(*current_chat_control(),
                                                c_text_argument(platform),
                                                c_text_argument(action),
                                                json_or_null(arguments)));
    });
}

void core_start_service_chat(const char* api_base) {
    guarded_entry("core_start_service_chat", [&] {
        (void)current_chat_control()->connect_service_chat(c_text_argument(api_base));
    });
}

char* core_chat_tools(const char* request) {
    return guarded_entry("core_chat_tools", [&] {
        return value_to_c_string(
            chat::chat_tools_request(json_or_null(request), chat::process_chat_tools_hooks()));
    });
}

}  // extern "C"
