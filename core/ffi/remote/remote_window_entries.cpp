// The desktop window's side of remote control: its request callback, its answers, the state it
// pushes and the core and renderer remote requests work with.

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "base/test_hooks.h"
#include "control/window_requests.h"
#include "ffi/c_text_argument.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"

using namespace tandra;

extern "C" {

char* core_remote_window_register(const char* data_folder, const char* app_version,
                                  TandraWindowRequestCallback callback, void* user) {
    return guarded_entry("core_remote_window_register", [&]() -> char* {
        WindowRegistration registration;
        if (data_folder != nullptr && !c_text_argument(data_folder).empty()) {
            registration.data_folder = std::filesystem::path(std::string(c_text_argument(data_folder)));
        }
        registration.app_version = std::string(c_text_argument(app_version));
        registration.callback = callback;
        registration.user = user;
        register_studio_window(std::move(registration));
        return nullptr;
    });
}

void core_remote_window_unregister(void) {
    guarded_entry("core_remote_window_unregister", [] { unregister_studio_window(); });
}

void core_remote_window_reply(uint64_t id, const char* reply) {
    guarded_entry("core_remote_window_reply", [&] {
        std::optional<std::string_view> text;
        if (reply != nullptr) {
            text = c_text_argument(reply);
        }
        answer_studio_window(id, text);
    });
}

void core_remote_window_state(const char* document) {
    guarded_entry("core_remote_window_state", [&] { take_window_state(c_text_argument(document)); });
}

void core_remote_attach_renderer(TandraCore* core, TandraRenderer* renderer) {
    guarded_entry("core_remote_attach_renderer",
                  [&] { attach_remote_core(AttachedCore{core, renderer}); });
}

char* core_test_ask_window(const char* request, uint32_t wait_ms) {
    return guarded_entry("core_test_ask_window", [&]() -> char* {
        if (!test_hooks_enabled()) {
            return error_reply("test hooks are off");
        }
        auto parsed = json::parse_json_value(c_text_argument(request));
        if (!parsed) {
            return error_reply("bad request");
        }
        const auto wait = wait_ms == 0 ? window_answer_wait : std::chrono::milliseconds(wait_ms);
        auto answer = ask_studio_window(*parsed, wait);
        if (!answer) {
            return error_reply(answer.error().message);
        }
        return value_to_c_string(*answer);
    });
}

}  // extern "C"
