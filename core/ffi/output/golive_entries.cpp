// The go-live dialog's questions that need no device: the encode plan of one destination and the
// stream-key check of the ticked ones.

#include <string_view>

#include "ffi/c_text_argument.h"
#include "secrets/credential_slots.h"
#include "secrets/destinations_check.h"
#include "secrets/golive_plan.h"
#include "secrets/process_secret_store.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"

using namespace tandra;

extern "C" {

char* core_golive_plan(const char* request_json) {
    return guarded_entry("core_golive_plan", [&]() -> char* {
        Result<json::Value> plan = golive_plan(c_text_argument(request_json));
        return plan ? value_to_c_string(*plan) : error_reply(plan.error().message);
    });
}

char* core_destinations_check(const char* request_json) {
    return guarded_entry("core_destinations_check", [&]() -> char* {
        auto request = json::parse_json_value(c_text_argument(request_json));
        // A text that does not read is an empty request.
        const json::Value empty{json::Array{}};
        return value_to_c_string(check_destinations(credential_slots(), request ? *request : empty,
                                                    secret_store_state().fallback));
    });
}

}  // extern "C"
