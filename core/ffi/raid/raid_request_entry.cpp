// The raid dialog's, the end-of-stream raid step's and remote control's raid requests: an
// operation and a JSON body, answered as JSON text ("test_platform" installs a scripted platform
// while the test hooks are on).

#include <optional>
#include <string_view>

#include "chat/raid_control/raid_providers.h"
#include "chat/raid_control/raid_requests.h"
#include "ffi/c_text_argument.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"

using namespace tandra;

extern "C" {

char* core_raid_request(const char* op, const char* body) {
    return guarded_entry("core_raid_request", [&]() -> char* {
        const std::string_view name = c_text_argument(op);
        std::optional<std::string_view> request;
        if (body != nullptr) {
            request = c_text_argument(body);
        }
        if (name == "test_platform") {
            return value_to_c_string(chat::raid_test_platform(request.value_or("")));
        }
        return value_to_c_string(chat::raid_request(chat::raid_control(), name, request));
    });
}

}  // extern "C"
